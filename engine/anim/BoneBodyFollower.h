#pragma once
// BoneBodyFollower: makes a physics body in a bone's slot follow the animated bone. A body bound
// to a bone (Armature::bindPhysicsBodyToBone) is pinned to the armature: it moves with the
// armature and its ancestors, not with the animation. The follower remembers the bone's pose in
// the armature when the body was pinned, and follow() puts the bone's motion since then into the
// body's offsets (the move of the bone's origin through the armature's world transform, and the
// turn of the bone), so the body stands exactly where the animated bone is. Owners call follow()
// every tick. It holds the armature and the body (retained); the bone belongs to the armature.
// Main thread only.

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

#include <string>

namespace vexa {

class Armature;
class Bone;
class PhysicsBody;

class BoneBodyFollower {
public:
    BoneBodyFollower();
    ~BoneBodyFollower();
    BoneBodyFollower(const BoneBodyFollower&) = delete;
    BoneBodyFollower& operator=(const BoneBodyFollower&) = delete;

    /** Puts body into the slot of the bone boneName of armature, pinned to the armature, and
     *  takes the bone's pose now as the pinned pose (the body's offsets now are its resting
     *  offsets). False, and nothing bound, for a null armature or body or an unknown bone. */
    bool bind(Armature* armature, const std::string& boneName, PhysicsBody* body);
    /** The body's offsets follow the bone's motion since it was pinned. They are set from
     *  the bone's pose now, not added up, so a movement put back to its start (a reset) leaves
     *  no motion over. Nothing when unbound. */
    void follow();
    bool isBound() const { return _bone != nullptr; }
    Bone* getBone() const { return _bone; }
    PhysicsBody* getBody() const { return _body.get(); }

private:
    RefPtr<Armature> _armature;
    Bone* _bone = nullptr; // owned by _armature; null while unbound
    RefPtr<PhysicsBody> _body;
    Mat4 _pinned;               // the bone's transform in the armature when the body was pinned
    Vec2 _restOffset;           // the body's position offset then (world units)
    float _restRotation = 0.0f; // the body's rotation offset then (degrees clockwise)
};

} // namespace vexa
