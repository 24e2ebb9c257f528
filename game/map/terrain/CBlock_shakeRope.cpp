/*
 * Swings a rope between two angle limits by turning its node a little on each tick, and reports a
 * player who touches the grip. init finds the rope and grip nodes and puts the body on the grip;
 * from then on the rope node's own rotation and the swing state together hold where the swing
 * stands. The push is read afresh on each tick, so a change to it acts on limits and speed from
 * the next tick on.
 */
#include "game/map/terrain/CBlock_shakeRope.h"

#include "game/app/UserEventCodes.h"
#include "game/world/PhysicsCategory.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

namespace {
// A push widens the swing towards it by the whole push and narrows the other side by this much
// of it; it speeds the swing towards it up by this much of the push.
constexpr float kBackSwingShare = 0.45f;
constexpr float kPushSpeedUp = 0.65f;
} // namespace

CBlock_shakeRope* CBlock_shakeRope::create() {
    auto* r = new (std::nothrow) CBlock_shakeRope();
    if (r) r->autorelease();
    return r;
}

// A full push of f = 1 gives -70 and 35 - 15.75 = 19.25; f = -1 mirrors this to -19.25 and 70. f
// is not clamped here, and both pointers are written without a null test.
void CBlock_shakeRope::getSwingLimits(float f, float* lower, float* upper) {
    if (f > 0.0f) {
        *lower = -kSwingLimit * f - kSwingLimit;
        *upper = kSwingLimit - kSwingLimit * f * kBackSwingShare;
    } else if (f < 0.0f) {
        *lower = -kSwingLimit * f * kBackSwingShare - kSwingLimit;
        *upper = kSwingLimit - kSwingLimit * f;
    } else {
        *lower = -kSwingLimit;
        *upper = kSwingLimit;
    }
}

bool CBlock_shakeRope::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    _ropeNode = node->getChildByName("Sprite_rope");
    // The grip is looked up under the rope, not under the block node: as the rope's child it is
    // carried along when the rope turns, which is what moves the body.
    _handNode = _ropeNode ? _ropeNode->getChildByName("Sprite_hand") : nullptr;
    if (!_handNode) return false;
    vexa::PhysicsBody* body =
        vexa::PhysicsBody::createBox(_handNode->getContentSize(), vexa::PhysicsMaterial(0.0f, 0.0f, 0.0f));
    if (!body) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(_handNode.get(), body, 0);
    _swingState = SWING_ONE_WAY;
    return true;
}

void CBlock_shakeRope::reset() {
    if (_ropeNode) _ropeNode->setRotation(0.0f);
    _swingState = SWING_ONE_WAY;
    _forceDir = 0.0f;
}

// The turn is applied first and the limit tested after, so the rope may pass a limit by up to one
// step. With dt = 0.02 and no push a step is 0.9 degrees: -34.5 becomes -35.4, the state flips,
// and the next tick climbs back. If a push ends while the rope is beyond the new limit, it turns
// round in the same way instead of jumping.
void CBlock_shakeRope::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    if (!_ropeNode) return;
    const float f = _forceDir;
    float lower = 0.0f, upper = 0.0f;
    getSwingLimits(f, &lower, &upper);
    const float rotation = _ropeNode->getRotation();
    switch (_swingState) {
    case SWING_ONE_WAY: {
        // Only a push along the current direction adds speed: f = 1 gives 45 + 45 * 0.65 = 74.25
        // degrees per second here, while f = -1 leaves 45.
        const float speed = _swingSpeed + (f > 0.0f ? _swingSpeed * std::fabs(kPushSpeedUp * f) : 0.0f);
        const float next = rotation - speed * dt;
        _ropeNode->setRotation(next);
        if (next < lower) _swingState = SWING_OTHER_WAY;
        break;
    }
    case SWING_OTHER_WAY: {
        const float speed = _swingSpeed + (f < 0.0f ? _swingSpeed * std::fabs(kPushSpeedUp * f) : 0.0f);
        const float next = rotation + speed * dt;
        _ropeNode->setRotation(next);
        if (next > upper) _swingState = SWING_ONE_WAY;
        break;
    }
    case SWING_REST:
        // A resting rope only picks its direction in this tick; the first turn comes with the next
        // one.
        if (f > 0.0f) _swingState = SWING_ONE_WAY;
        if (f < 0.0f) _swingState = SWING_OTHER_WAY;
        break;
    }
}

bool CBlock_shakeRope::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other || other->getObjectType() != OT_PLAYER)
        return false;
    USER_EVENTDATA e(UEC_BLOCK, UEV_BLOCK_SHAKE_ROPE);
    e.setSender(this);
    other->onUserEvent(e);
    return false;
}

vexa::Vec2 CBlock_shakeRope::getCurHandWorldPos() const {
    if (!_handNode) return vexa::Vec2::ZERO;
    const vexa::Size& size = _handNode->getContentSize();
    // Measured from the grip's lower left corner: a grip of 40 by 20 gives (20, -2), converted on
    // each call so the point swings with the rope.
    return _handNode->convertToWorldSpace(vexa::Vec2(size.width / 2.0f, -0.1f * size.height));
}

float CBlock_shakeRope::getRopeRotation() const {
    return _ropeNode ? _ropeNode->getRotation() : 0.0f;
}
