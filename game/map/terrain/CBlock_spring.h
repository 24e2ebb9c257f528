#pragma once
// CBlock_spring: a pad on a coil that launches the player (layout keyword "spring"). Its armature
// (the "root" child) rests in "state_1" and bounces in "state_2"; the body, the collider of the
// bone "t_1" on that bone, follows the animated pad every tick (BoneBodyFollower). Touched from
// above, or from a little below the side (approach below 0.15), it offers the toucher a launch,
// event 2008 with the speed and time of "springSpeed" and "springTime" and the launch angle;
// an accepted launch collides, bounces the pad and sounds "terrain_4.ogg". The launch angle is
// the block node's rotation plus the armature's (degrees clockwise from straight up), so a
// spring turned to the right throws to the right.

#include "game/map/CBaseMapBlock.h"

#include "engine/anim/BoneBodyFollower.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

namespace vexa {
class Armature;
class Bone;
} // namespace vexa

class CBlock_spring : public CBaseMapBlock {
public:
    /** A contact begins a launch while its approach value is below this (from above, and from
     *  slightly below the side). */
    static constexpr float kLaunchApproach = 0.15f;
    static constexpr const char* kColliderBone = "t_1";
    static constexpr const char* kRestMovement = "state_1";
    static constexpr const char* kBounceMovement = "state_2";
    static constexpr const char* kLaunchSound = "terrain_4.ogg";

    /** An autoreleased spring, not yet initialised; null when the allocation failed. */
    static CBlock_spring* create();

    // CGameWorldObject
    /** The body follows the pad's bone. */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** Parameters, the launch angle and direction, the body on "t_1", the pad at rest. False
     *  without the armature, the bone or a usable collider. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_SPRING; }
    /** "springSpeed" and "springTime" (layout first, then "blockSpringConfig"). */
    void initBlockParam(const BlockParams& params) override;
    /** The pad at rest again, the body with it. */
    void reset() override;

    // IGameObject_havePhy
    /** Approach below kLaunchApproach: event 2008 (getLaunchData); accepted: the bounce and
     *  the sound. The result is the answer (an accepted launch collides); false otherwise. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** The data of event 2008: {"speed": spring speed, "time": spring time, "rotateDeg":
     *  launch angle, "sprintType": 0 (a plain sprint)}. */
    vexa::ValueMap getLaunchData() const;
    /** Launch speed, points per second. */
    float getSpringSpeed() const { return _springSpeed; }
    /** Launch duration, seconds. */
    float getSpringTime() const { return _springTime; }
    /** The unit vector the pad faces: straight up turned clockwise by the launch angle. */
    const vexa::Vec2& getLaunchDirection() const { return _launchDir; }
    /** Degrees clockwise from straight up. */
    float getLaunchAngle() const { return _launchAngle; }
    /** True from an accepted launch until the bounce has played. */
    bool isBouncing() const;
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_spring() = default;

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    vexa::Bone* _bone = nullptr;            // "t_1", owned by the armature
    vexa::BoneBodyFollower _follower;       // the body on "t_1", and the bone's pose when pinned
    float _springSpeed = 0.0f;              // points per second
    float _springTime = 0.0f;               // seconds
    vexa::Vec2 _launchDir{0.0f, 1.0f};      // unit vector
    float _launchAngle = 0.0f;              // degrees clockwise
};
