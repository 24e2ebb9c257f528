/*
 * Spends an air jump as the condition for entering, then lifts the player by a tagged sequence
 * whose last step sends "jumpEnd".
 */
#include "game/player/states/CPlayerState_TwoJump.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/CPlayer.h"
#include "game/player/states/PlayerStateActions.h"

#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"

#include <new>

CPlayerState* CPlayerState_TwoJump::create() {
    return new (std::nothrow) CPlayerState_TwoJump();
}

bool CPlayerState_TwoJump::prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) {
    CPlayerState::prepareState(player, name, e);
    // The budget is settled here, before the state is entered, so enterState does not check it
    // again. A null player is refused too.
    return player && player->airJump();
}

bool CPlayerState_TwoJump::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    CPlayer* player = _player;
    if (!player) return true;
    player->playAnimation("twojump");
    if (player->getPlayerType() == 1) player->changeManifestationScore(kRoleOneScore);
    playerstate::playSound("jump_2.ogg");
    const PLAYER_CONFIGDATA* role = player->getPlayerConfig();
    const float height = role ? role->twoJumpHeight : 0.0f;
    // Without a role configuration both height and speed are 0, and the state then has no rise of
    // its own.
    const float time = playerstate::travelTime(height, role ? role->twoJumpSpeed : 0.0f);
    auto* rise = vexa::Sequence::create({
        vexa::MoveBy::create(time, vexa::Vec2(0.0f, height)),
        playerstate::sendLater(player, "jumpEnd"),
    });
    playerstate::runTimedAction(player, rise, kActionTag);
    player->openMotionStreak();
    return true;
}

void CPlayerState_TwoJump::exitState() {
    if (_player) _player->closeMotionStreak();
    // Stopped before its last step, the sequence sends no "jumpEnd", so a jump cut short does not
    // disturb the state that follows.
    playerstate::stopTaggedAction(_player, kActionTag);
    CPlayerState::exitState();
}

bool CPlayerState_TwoJump::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name == "Event_timeSpeedChange") {
        playerstate::retimeAction(_player, kActionTag);
        return true;
    }
    return CPlayerState::onPlayerEvent(name, e);
}
