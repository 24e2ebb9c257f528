#include "game/player/states/CPlayerState_jump.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/CPlayer.h"
#include "game/player/states/PlayerStateActions.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"

#include <new>

CPlayerState* CPlayerState_jump::create() {
    return new (std::nothrow) CPlayerState_jump();
}

bool CPlayerState_jump::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    CPlayer* player = _player;
    if (!player) return true;
    player->playAnimation("jump");
    playerstate::playSound("jump_1.ogg");

    const PLAYER_CONFIGDATA* role = player->getPlayerConfig();
    const float height = role ? role->jumpHeight : 0.0f;
    const float speed = role ? role->jumpSpeed : 0.0f;
    // A bounce may be stronger or weaker than a plain jump, at the same speed.
    const vexa::Value& data = e.getEventData();
    const bool scaled =
        data.getType() == vexa::Value::Type::FLOAT || data.getType() == vexa::Value::Type::DOUBLE;
    _riseHeight = scaled ? data.asFloat() * height : height;
    _riseTime = playerstate::travelTime(_riseHeight, speed);

    auto* rise = vexa::Sequence::create({
        vexa::JumpBy::create(_riseTime, vexa::Vec2(0.0f, _riseHeight), 0.0f, 1),
        vexa::CallFunc::create(whileInWorld(player, [](CPlayer* p) { p->playAnimation("airStaying"); })),
        vexa::DelayTime::create(kHangTime),
        playerstate::sendLater(player, "jumpEnd"),
    });
    playerstate::runTimedAction(player, vexa::EaseSineOut::create(rise), kActionTag);
    return true;
}

void CPlayerState_jump::exitState() {
    if (!_guideShown && _player) showJumpGuide();
    playerstate::stopTaggedAction(_player, kActionTag);
    CPlayerState::exitState();
}

void CPlayerState_jump::showJumpGuide() {
    // TODO(guide): the lesson needs the guide dialog.
}

bool CPlayerState_jump::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name == "Event_timeSpeedChange") {
        playerstate::retimeAction(_player, kActionTag);
        return true;
    }
    return CPlayerState::onPlayerEvent(name, e);
}
