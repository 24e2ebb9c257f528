/*
 * Offers a launch to whatever touches the pad from a suitable side, and lets the toucher's answer
 * decide whether the pad bounces and the contact collides. init fixes the launch angle, pins the
 * body to the animated bone and installs the callback that brings the pad back to rest. Afterwards
 * the tick keeps the body on the bone, and the armature's current movement serves as the only
 * bounce state.
 */
#include "game/map/terrain/CBlock_spring.h"

#include "game/app/UserEventCodes.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/anim/Bone.h"
#include "engine/audio/EffectEngine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>
#include <string>

namespace {
constexpr float kDegToRad = 0.017453292f;
} // namespace

CBlock_spring* CBlock_spring::create() {
    auto* s = new (std::nothrow) CBlock_spring();
    if (s) s->autorelease();
    return s;
}

bool CBlock_spring::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    initBlockParam(parseBlockParam(node));
    _armature = findArmature(node);
    if (!_armature) return false;
    // Taken once, here: turning the node or the armature later changes neither the launch angle
    // nor the direction.
    _launchAngle = node->getRotation() + _armature->getRotation();
    // Node rotations turn clockwise, and so does the launch: (0, 1) turned clockwise by the angle.
    const float a = _launchAngle * kDegToRad;
    // An angle of 0 gives (0, 1), straight up; 90 gives (1, 0), to the right; 30 gives about (0.5,
    // 0.87).
    _launchDir = vexa::Vec2(std::sin(a), std::cos(a));

    _bone = _armature->getBone(kColliderBone);
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!addColliderShapes(body, _bone, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, vexa::Vec2::ZERO)) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    // Solid to what it launches, never to monsters.
    body->setCollisionBitmask(PHY_CATEGORY_ALL & ~PHY_CATEGORY_MONSTER);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    if (!_follower.bind(_armature.get(), kColliderBone, body)) return false;
    initPhy(_bone, body, 0);

    _armature->getAnimation()->setMovementEventCallFunc(
        whileInWorld(this, [](CBlock_spring* self, vexa::Armature*, vexa::MovementEventType type,
                              const std::string& name) {
            // The name is checked so that only the end of the bounce leads to rest; the rest
            // movement completing must not start itself again.
            if (type == vexa::MovementEventType::COMPLETE && name == kBounceMovement && self->_armature)
                self->_armature->getAnimation()->play(kRestMovement);
        }));
    _armature->getAnimation()->play(kRestMovement);
    return true;
}

void CBlock_spring::initBlockParam(const BlockParams& params) {
    _springSpeed = getParamFloat(params, "springSpeed");
    _springTime = getParamFloat(params, "springTime");
}

void CBlock_spring::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    _follower.follow();
}

void CBlock_spring::reset() {
    if (!_armature) return;
    _armature->getAnimation()->play(kRestMovement);
    // Follows at once, so the body is not left at the bounce pose until the next tick.
    _follower.follow();
}

// Carries the angle in degrees, not the direction vector, so a receiver has to apply the same
// clockwise-from-up convention to get the direction the pad faces.
vexa::ValueMap CBlock_spring::getLaunchData() const {
    return vexa::ValueMap{
        {"speed", vexa::Value(_springSpeed)},
        {"time", vexa::Value(_springTime)},
        {"rotateDeg", vexa::Value(_launchAngle)},
        {"sprintType", vexa::Value(0)},
    };
}

bool CBlock_spring::isBouncing() const {
    return _armature && _armature->getAnimation()->getCurrentMovementID() == kBounceMovement;
}

// The toucher's type is not tested; its answer to the event decides. The offer is not held back
// during a bounce either, so a new touch can be accepted and start the bounce over.
bool CBlock_spring::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    // An approach of 0.1 passes and exactly 0.15 does not. Written as a negated "less than", the
    // test also turns away a NaN.
    if (!(approach < kLaunchApproach)) return false;
    const bool launched =
        other->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_SPRING, vexa::Value(getLaunchData())));
    // A refused offer leaves the pad still and silent, and the false returned below lets the
    // toucher pass through.
    if (launched) {
        if (_armature) _armature->getAnimation()->play(kBounceMovement, -1, 0);
        if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->playEffect(kLaunchSound);
    }
    return launched;
}
