/*
 * Turns a layout node into an initialised block through the table of block kinds: the text on the
 * "root" child gives a type, the type's row gives a make function, and the new block is handed out
 * only after its init succeeded.
 */
#include "game/map/CBlockFactory.h"

#include "game/map/CBaseMapBlock.h"
#include "game/map/NodeCustomProperty.h"

#include "engine/scene/Node.h"

MapBlockType CBlockFactory::getBlockTypeOfKeyword(const std::string& keyword) {
    const MapBlockKind* kind = findMapBlockKindOfKeyword(keyword);
    return kind ? kind->type : MBT_NONE;
}

MapBlockType CBlockFactory::getBlockType(const vexa::Node* node) const {
    if (!node) return MBT_NONE;
    const vexa::Node* root = node->getChildByName("root");
    if (!root) return MBT_NONE;
    return getBlockTypeOfKeyword(getCustomProperty(root));
}

bool CBlockFactory::canCreateBlockType(MapBlockType type) {
    const MapBlockKind* kind = findMapBlockKind(type);
    return kind && kind->make;
}

CBaseMapBlock* CBlockFactory::createBlock(MapBlockType type, vexa::Node* node) const {
    const MapBlockKind* kind = findMapBlockKind(type);
    if (!kind || !kind->make) return nullptr;
    CBaseMapBlock* block = kind->make();
    if (!block) return nullptr;
    // The first reference is still held here, so a failed block is released directly;
    // autoreleasing it earlier would make that one release too many.
    if (!block->init(node)) {
        block->release();
        return nullptr;
    }
    block->autorelease();
    return block;
}

// A node that is no block ends as null, so CBlockGroup::init can pass every child.
CBaseMapBlock* CBlockFactory::createBlock(vexa::Node* node) const {
    return createBlock(getBlockType(node), node);
}
