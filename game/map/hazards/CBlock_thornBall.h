#pragma once
// CBlock_thornBall: the spiked ball (layout keyword "thornBall"; the boss also throws them).
// Its armature (the "root" child) shows the ball; a sensor body, the collider of the bone "bb"
// on that bone and following it, hurts whatever touches it (block event 2014) when the touch
// begins and again every second the touch lasts. The ball never holds anything up.

#include "game/map/CBaseMapBlock.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/anim/BoneBodyFollower.h"
#include "engine/base/Ref.h"

#include <vector>

namespace vexa {
class Armature;
}

class CBlock_thornBall : public CBaseMapBlock {
public:
    static constexpr const char* kColliderBone = "bb";
    /** A touch that lasts longer than this hurts again (seconds). */
    static constexpr float kHurtInterval = 1.0f;

    /** An autoreleased thorn ball, not yet initialised; null when the allocation failed. */
    static CBlock_thornBall* create();

    // CGameWorldObject
    /** The body follows the bone; each touch's timer grows, and past a second it hurts again
     *  and starts over. */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** The sensor on the bone "bb". False without the armature, the bone or a usable collider. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_THORN_BALL; }
    /** Forgets every touch. */
    void reset() override;

    // IGameObject_havePhy
    /** A touch begins: touchThronBall and a new timer for it. True (the ball has no collision). */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    /** A touch ends: the object's first timer goes. */
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    /** Hurts object: block event 2014 with data 1.0 (its answer is not used). */
    void touchThronBall(CGameWorldObject* object);

    /** Touches in progress (one per contact begun and not yet ended). */
    std::size_t getTouchCount() const { return _touching.size(); }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_thornBall() = default;

    struct Touch {
        CWorldObjectHandle<CGameWorldObject> object; // weak: the ball holds no reference
        float timer = 0.0f;                          // seconds since the last hurt
    };

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    vexa::BoneBodyFollower _follower;       // the body on "bb"
    std::vector<Touch> _touching;           // in the order the touches began
};
