#include "engine/anim/BoneBodyFollower.h"

#include "engine/anim/Armature.h"
#include "engine/anim/Bone.h"
#include "engine/physics/PhysicsBody.h"

#include <cmath>

namespace vexa {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// The turn of m in degrees clockwise (as node rotation); a mirrored transform is read as its
// unmirrored turn, as the physics world reads node rotations.
float clockwiseDegrees(const Mat4& m) {
    float cx = m.m[0], cy = m.m[1];
    if (m.m[0] * m.m[5] - m.m[1] * m.m[4] < 0.0f) {
        cx = -cx;
        cy = -cy;
    }
    return -std::atan2(cy, cx) * kRadToDeg;
}

// The difference b - a of two angles in degrees, in (-180, 180], so a bone turning across the
// half turn does not spin the body the long way round.
float angleBetween(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

} // namespace

BoneBodyFollower::BoneBodyFollower() = default;
BoneBodyFollower::~BoneBodyFollower() = default;

bool BoneBodyFollower::bind(Armature* armature, const std::string& boneName, PhysicsBody* body) {
    if (!armature || !body || !armature->getBone(boneName)) return false;
    if (!armature->bindPhysicsBodyToBone(body, boneName)) return false;
    _armature = armature;
    _bone = armature->getBone(boneName);
    _body = body;
    _pinned = _bone->getNodeToArmatureTransform();
    _restOffset = body->getPositionOffset();
    _restRotation = body->getRotationOffset();
    return true;
}

void BoneBodyFollower::follow() {
    if (!_bone) return;
    const Mat4 now = _bone->getNodeToArmatureTransform();
    // The body stands at the bone's anchor point as the bone was pinned, moved by the
    // armature's world transform; the offsets carry the rest, in world units.
    const Mat4 world = _armature->getNodeToWorldTransform();
    const Vec2 anchor = _bone->getAnchorPointInPoints();
    const Vec2 move = world.transformPoint(now.transformPoint(anchor)) -
                      world.transformPoint(_pinned.transformPoint(anchor));
    const float turn = angleBetween(clockwiseDegrees(world * _pinned), clockwiseDegrees(world * now));
    _body->setPositionOffset(_restOffset + move);
    _body->setRotationOffset(_restRotation + turn);
}

} // namespace vexa
