#pragma once
// CBlock_ShakeBoard: a plank hung on ropes that swings (layout keyword "shakeBoard"). Its
// armature (the "root" child) plays the swing, "state", for ever; the body, the collider of the
// bone "t9_3" on that bone, follows the swinging bone every tick (BoneBodyFollower), so what
// stands on it is carried along. From above or level it asks for a landing and is solid.

#include "game/map/CBaseMapBlock.h"

#include "engine/anim/BoneBodyFollower.h"
#include "engine/base/Ref.h"

namespace vexa {
class Armature;
}

class CBlock_ShakeBoard : public CBaseMapBlock {
public:
    /** The swing: played at init and again by reset. */
    static constexpr const char* kSwingMovement = "state";

    /** An autoreleased shake board, not yet initialised; null when the allocation failed. */
    static CBlock_ShakeBoard* create();

    // CGameWorldObject
    /** The body follows the bone. */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** The swing starts; the body on the bone "t9_3" is pinned where the bone is. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_SHAKE_BOARD; }
    /** The swing starts over, the body with it. */
    void reset() override;

    // IGameObject_havePhy
    /** From above or level (approach <= 0): a landing request (accepted: the landing bounce)
     *  and true; false otherwise. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_ShakeBoard() = default;

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    vexa::BoneBodyFollower _follower;       // the body on "t9_3"
};
