/*
 * Pins the player's render node to the rope's grip each tick and feeds the horizontal input axis
 * into the swing. The rope comes from the entering event's sender and is looked up through its
 * handle before use. Each way of letting go passes through leaveRope, which only sends an event to
 * the player.
 */
#include "game/player/states/CPlayerState_HandShope.h"

#include "game/app/CInputMgr.h"
#include "game/map/terrain/CBlock_shakeRope.h"
#include "game/player/CPlayer.h"

#include "engine/scene/Node.h"

#include <new>

CPlayerState* CPlayerState_HandShope::create() {
    return new (std::nothrow) CPlayerState_HandShope();
}

bool CPlayerState_HandShope::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    _rope = CWorldObjectHandle<CBlock_shakeRope>(dynamic_cast<CBlock_shakeRope*>(e.getSender()));
    if (_player) _player->playAnimation("handRope");
    return true;
}

void CPlayerState_HandShope::exitState() {
    // The last push would otherwise stay on the rope, so it is zeroed while the handle still
    // points to it.
    if (CBlock_shakeRope* rope = _rope.get()) rope->changeForceDirX(0.0f);
    _rope = CWorldObjectHandle<CBlock_shakeRope>();
    CPlayerState::exitState();
}

bool CPlayerState_HandShope::stateTick(float) {
    CPlayer* player = _player;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node) return true;
    CBlock_shakeRope* rope = _rope.get();
    if (!rope) {
        // The rope is gone (or never was one): nothing holds the player up.
        leaveRope();
        return true;
    }
    const vexa::Vec2 hand = rope->getCurHandWorldPos();
    vexa::Node* parent = node->getParent();
    node->setPosition(parent ? parent->convertToNodeSpace(hand) : hand);
    CInputMgr* input = CInputMgr::getInstance();
    if (input && input->isKeyPress(vexa::EventKeyboard::KeyCode::KEY_SPACE)) {
        leaveRope();
        // Stop here: the event may already have run exitState, and a further push would undo its
        // reset of the force.
        return true;
    }
    rope->changeForceDirX(input ? input->getDirAxis().x : 0.0f);
    return true;
}

bool CPlayerState_HandShope::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name == "towJump") return leaveRope();
    return CPlayerState::onPlayerEvent(name, e);
}

bool CPlayerState_HandShope::leaveRope() {
    CPlayer* player = _player;
    if (!player) return false;
    // Handling the event may drop other references to the player; this one keeps it alive until
    // the call returns.
    vexa::RefPtr<CPlayer> keep(player);
    return player->onPlayerStateEvent("leaveRope", USER_EVENTDATA());
}
