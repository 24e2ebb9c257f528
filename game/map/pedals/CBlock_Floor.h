#pragma once
// CBlock_Floor: the starting floor under a level's first pedals, made by the world (not by
// a layout) when the level says "isBeginGround". A static edge ten screens wide just above
// the level's bottom; anything touching it gets event 2000. It can carry the chapter's
// ground picture "imgGround" across the world's width.

#include "game/map/CBaseMapBlock.h"

class CBlock_Floor : public CBaseMapBlock {
public:
    /** An autoreleased floor, not yet initialised; null when the allocation failed. */
    static CBlock_Floor* create();

    // CGameWorldObject
    /** True for event 1000 (a layer change), false otherwise. */
    bool onUserEvent(USER_EVENTDATA e) override;

    // CBaseMapBlock
    /** node, or a new empty node when null, with the floor's edge body. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_FLOOR; }

    // IGameObject_havePhy
    /** Sends 2000 to the other object; true (the floor is solid). */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** w <= 0 removes the ground picture; otherwise it is added once, w wide, when the
     *  chapter's picture loads with a non-zero size. */
    void setMapGroundWidth(float w);

protected:
    friend class CBlockFactory;
    CBlock_Floor() = default;
};
