#pragma once
// CBlockGroup: a block made of blocks (layout keyword "blockContainer"): every child node
// that the factory recognises becomes an inside block, ticked, enabled and reset with the
// group, and the group's own parameters are forwarded to them. When a child is used up it
// leaves the group: in a story world for good (and the emptied group leaves the world), in
// the endless world only hidden and kept aside until reset brings it back.

#include "game/map/CBaseMapBlock.h"

#include <vector>

class CBlockGroup : public CBaseMapBlock {
public:
    /** An autoreleased group, not yet initialised; null when the allocation failed. */
    static CBlockGroup* create();
    ~CBlockGroup() override;

    // CGameWorldObject
    /** The group, its inside blocks and its removed blocks. */
    void setGameWorld(CGameWorld* world) override;
    /** Base tick, then every inside block. */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** Creates the inside blocks from the node's children, then applies the group's own
     *  parameters to all of them. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_CONTAINER; }
    /** Everything visible and enabled again, removed blocks back inside, each one reset. */
    void reset() override;
    /** Forwarded unchanged to every inside block. */
    void initBlockParam(const BlockParams& params) override;

    // IGameObject_havePhy
    /** The group's own body (if any) and every inside block. */
    void setPhyEnable(bool on) override;

    /** Takes block out of the group (see the banner); nothing when it is not inside. */
    virtual void removeInsideBlock(CBaseMapBlock* block);
    /** Makes the group block's parent and appends it (retained); null is ignored. */
    void addInsideBlock(CBaseMapBlock* block);

    const std::vector<CBaseMapBlock*>& getInsideBlocks() const { return _insideBlocks; }
    const std::vector<CBaseMapBlock*>& getRemovedBlocks() const { return _removedBlocks; }

protected:
    friend class CBlockFactory;
    CBlockGroup() = default;

    std::vector<CBaseMapBlock*> _insideBlocks;  // retained, in layout child order
    std::vector<CBaseMapBlock*> _removedBlocks; // retained; taken out in an endless run
};
