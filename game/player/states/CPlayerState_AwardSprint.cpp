/*
 * Flies the player by a velocity that is set on entry, added to the position in each tick and
 * zeroed on exit; the sprint effect is open for the same span.
 */
#include "game/player/states/CPlayerState_AwardSprint.h"

#include "game/player/CPlayer.h"
#include "game/player/SPRINT_TYPE.h"
#include "game/world/CGameWorld.h"

#include "engine/scene/Node.h"

#include <new>

CPlayerState* CPlayerState_AwardSprint::create() {
    return new (std::nothrow) CPlayerState_AwardSprint();
}

bool CPlayerState_AwardSprint::prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) {
    // The base runs before the test, so the player is stored even when the state then refuses. A
    // null player or a missing world refuses too.
    CPlayerState::prepareState(player, name, e);
    const CGameWorld* world = player ? player->getGameWorld() : nullptr;
    return world && (world->isAwardLevel() || world->type() == 2);
}

bool CPlayerState_AwardSprint::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    _velocity = vexa::Vec2(0.0f, kSpeed);
    if (_player) {
        _player->openSprintEffect(SPRINT_SUPER);
        _player->playAnimation("sprint");
    }
    return true;
}

void CPlayerState_AwardSprint::exitState() {
    _velocity = vexa::Vec2::ZERO;
    if (_player) _player->closeSprintEffect(SPRINT_SUPER);
    CPlayerState::exitState();
}

// The step depends on dt alone: 0.02 seconds move the node up by 16.
bool CPlayerState_AwardSprint::stateTick(float dt) {
    CPlayerState::stateTick(dt);
    // The world's time speed does not reach the award flight.
    if (vexa::Node* node = _player ? _player->getRenderNode() : nullptr)
        node->setPosition(node->getPosition() + _velocity * dt);
    return true;
}
