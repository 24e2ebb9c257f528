#pragma once
// CBlock_pedal: the plain platform (layout keyword "pedal"). It does not decide by itself
// whether something stands on it: when a contact begins on its top shape from above it asks
// the other object (landing request 2001) and collides only when that object accepts; from
// below the object passes (2002). Its two edge shapes only report touches (2004 to 2007).
// One static body with three boxes from the node's children "Size_phy", "leftEdge" and
// "rightEdge". Every event it sends names the pedal as sender.

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Size.h"

class CBlock_pedal : public CBaseMapBlock {
public:
    /** Shape tags of the three boxes. */
    static constexpr int kTopTag = 10;
    static constexpr int kLeftEdgeTag = 20;
    static constexpr int kRightEdgeTag = 30;

    /** An autoreleased pedal, not yet initialised; null when the allocation failed. */
    static CBlock_pedal* create();

    // CBaseMapBlock
    /** The base init, the top size from "Size_phy" (when there is one), then initBody; false
     *  when a child the kind builds on is missing or a shape cannot be made. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_PEDAL; }

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    /** The size of the top shape: "Size_phy"'s content size times its scale times the block
     *  node's scale (world pixels); zero without that child. */
    vexa::Size getBlockConSize() const { return _topSize; }

protected:
    friend class CBlockFactory;
    CBlock_pedal() = default;

    /** The plain pedal's body: the top and the two edge boxes. A kind derived from the pedal
     *  builds its own body instead. False when a shape cannot be made. */
    virtual bool initBody(vexa::Node* node);
    /** Sends other a block event with this pedal as sender; returns the answer. */
    bool sendPedalEvent(CGameWorldObject* other, int code, bool withData);

    vexa::Size _topSize; // world pixels
};
