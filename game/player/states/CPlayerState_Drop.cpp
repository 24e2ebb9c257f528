/*
 * Moves the player's render node along y by an explicit step each tick, at a speed worked out
 * afresh from the accumulated fall time. Entering has to come first, since it zeroes that time and
 * lifts the hold. The tick does nothing while held or without a node.
 */
#include "game/player/states/CPlayerState_Drop.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"

#include "engine/scene/Node.h"

#include <new>

CPlayerState* CPlayerState_Drop::create() {
    return new (std::nothrow) CPlayerState_Drop();
}

bool CPlayerState_Drop::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    _fallTime = 0.0f;
    // A fall always starts: the hold belongs to the dead state's last visit.
    _hold = false;
    if (!_player) return true;
    const CPlayerState* before = _stateSys ? _stateSys->getPreState() : nullptr;
    const bool afterLayerChange = before && before->getStateType() == PS_CONVERT_LAYER;
    _player->playAnimation(afterLayerChange ? "convertLayer2drop" : "drop");
    return true;
}

float CPlayerState_Drop::getFallSpeed() const {
    const PLAYER_CONFIGDATA* role = _player ? _player->getPlayerConfig() : nullptr;
    if (!role) return 0.0f;
    return role->playerDownStartSpeed + _fallTime * role->playerDownAddSpeed;
}

bool CPlayerState_Drop::stateTick(float dt) {
    CPlayerState::stateTick(dt);
    vexa::Node* node = _player ? _player->getRenderNode() : nullptr;
    if (_hold || !node) return true;
    // Time is added before the speed is read: start speed -100, addition -50 and dt 0.1 give -105
    // on the first tick, a move of -10.5 at time speed 1.
    _fallTime += dt;
    node->setPositionY(node->getPositionY() + getFallSpeed() * dt * _player->getTimeSpeed());
    return true;
}
