#pragma once
// CBlock_thorn: a ledge with spikes on top (layout keyword "thorn"). Its body has two boxes:
// the spikes ("Size_phyThron", tag 101), which hurt what comes down on them (2015) once per
// touch and never hold it, and the ledge below them ("Size_phyPedal", tag 102), which asks for a
// landing like a plain pedal and is solid from above. An object is hurt again only after it
// has left the spikes and touches them anew.

#include "game/map/pedals/CBlock_pedal.h"
#include "game/world/CWorldObjectHandle.h"

#include <vector>

class CBlock_thorn : public CBlock_pedal {
public:
    static constexpr int kThornTag = 101;
    static constexpr int kPedalTag = 102;

    /** An autoreleased thorn pedal, not yet initialised; null when the allocation failed. */
    static CBlock_thorn* create();

    // CBaseMapBlock
    MapBlockType getBlockType() const override { return MBT_THORN; }

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    /** Leaving the spikes takes the object off the list of those hurt. */
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    /** Hurts other (2015) unless it is on the spikes already. */
    void touchThron(CGameWorldObject* other);
    /** A landing request; an accepted one bounces the ledge. */
    void touchPedal(CGameWorldObject* other);
    /** True while other touches the spikes since it was hurt. */
    bool isOnThorn(const CGameWorldObject* other) const;

protected:
    friend class CBlockFactory;
    CBlock_thorn() = default;

    // CBlock_pedal
    /** The spike and ledge boxes. */
    bool initBody(vexa::Node* node) override;

    vexa::PhysicsShape* _pedalShape = nullptr;                  // owned by the body
    vexa::PhysicsShape* _thornShape = nullptr;                  // owned by the body
    std::vector<CWorldObjectHandle<CGameWorldObject>> _onThorn; // no reference held
};
