#pragma once
// CBlock_pedal: the plain platform (layout keyword "pedal"). It does not decide by itself
// whether something stands on it: when a contact begins on its top shape from above it asks
// the other object (landing request 2001) and collides only when that object accepts; from
// below the object passes (2002). Its two edge shapes only report touches (2004 to 2007).
// One static body with three boxes from the node's children "Size_phy", "leftEdge" and
// "rightEdge". Every event it sends names the pedal as sender.

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Size.h"

namespace vexa {
class PhysicsShape;
}

class CBlock_pedal : public CBaseMapBlock {
public:
    /** Shape tags of the three boxes. */
    static constexpr int kTopTag = 10;
    static constexpr int kLeftEdgeTag = 20;
    static constexpr int kRightEdgeTag = 30;

    /** An autoreleased pedal, not yet initialised; null when the allocation failed. */
    static CBlock_pedal* create();

    // CBaseMapBlock
    /** Builds the body; false when a shape child is missing or has no size. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_PEDAL; }

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    /** The size of the top shape (world pixels). */
    vexa::Size getBlockConSize() const { return _topSize; }
    /** The render node bounces down and up (0.2 s each, bounce-out), scaled by time speed. */
    void runLandingBounce();

    /** This block's shape in contact, the other object and the approach value (the normal's
     *  y, negated when this block's shape comes first; below 0 means from above). Returns
     *  false when the contact does not involve this block's body. */
    bool readContact(vexa::PhysicsContact& contact, vexa::PhysicsShape** mine, CGameWorldObject** other,
                     float* approach) const;

protected:
    friend class CBlockFactory;
    CBlock_pedal() = default;

    /** Sends other a block event with this pedal as sender; returns the answer. */
    bool sendBlockEvent(CGameWorldObject* other, int code, bool withData);

    vexa::Size _topSize; // world pixels
};
