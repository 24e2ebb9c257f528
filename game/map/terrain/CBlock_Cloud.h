#pragma once
// CBlock_Cloud: a cloud that looks like a ledge and is none (layout keyword "blockCloud"). Its
// armature (the "root" child) drifts in "state_1"; the body is one box of the "Size_phy" child's
// size on the block node and never collides. Touched from above or level it dissolves: the body
// goes off at once, "state_2" plays once and then the node hides; what touched it gets no event
// and falls through. reset brings it back.

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Ref.h"

namespace vexa {
class Armature;
}

class CBlock_Cloud : public CBaseMapBlock {
public:
    static constexpr const char* kDriftMovement = "state_1";
    static constexpr const char* kDissolveMovement = "state_2";

    /** An autoreleased cloud, not yet initialised; null when the allocation failed. */
    static CBlock_Cloud* create();

    // CBaseMapBlock
    /** The body from "Size_phy"; the cloud drifts. False without the armature or the child. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_CLOUD; }
    /** Whole again: drifting, the body on, the node shown. */
    void reset() override;

    // IGameObject_havePhy
    /** From above or level (approach <= 0): dissolve. Always false. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** The body off and "state_2" once; the node hides when it has played. */
    void dissolve();
    /** True from the touch that dissolves it until reset. */
    bool isDissolving() const { return _dissolving; }
    /** True once it has dissolved and hidden, until reset. */
    bool isGone() const;
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_Cloud() = default;

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    bool _dissolving = false;
};
