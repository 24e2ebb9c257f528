#include "game/map/CBlockFactory.h"

#include "game/map/CBlockGroup.h"
#include "game/map/CBlock_Floor.h"
#include "game/map/CBlock_pedal.h"
#include "game/map/NodeCustomProperty.h"

#include "engine/scene/Node.h"

#include <new>
#include <string>
#include <utility>

namespace {

// The keywords in the order they are tested; the first exact match decides.
constexpr std::pair<const char*, MapBlockType> kKeywords[] = {
    {"pedal", MBT_PEDAL},
    {"spring", MBT_SPRING},
    {"blockContainer", MBT_CONTAINER},
    {"oncePedal", MBT_ONCE_PEDAL},
    {"moveable", MBT_MOVEABLE},
    {"flicker", MBT_FLICKER},
    {"thorn", MBT_THORN},
    {"slideway", MBT_SLIDEWAY},
    {"slideway2", MBT_SLIDEWAY},
    {"thornBall", MBT_THORN_BALL},
    {"aeroliteSpawn", MBT_AEROLITE_SPAWN},
    {"shakeBoard", MBT_SHAKE_BOARD},
    {"flipPedal", MBT_FLIP_PEDAL},
    {"stovePedal", MBT_STOVE_PEDAL},
    {"convertLayer", MBT_CONVERT_LAYER},
    {"shakeRope", MBT_SHAKE_ROPE},
    {"goldCoin", MBT_GOLD_COIN},
    {"blockItem", MBT_ITEM},
    {"blockCoinGroup", MBT_COIN_GROUP},
    {"blockCloud", MBT_CLOUD},
    {"blockThornPedal", MBT_THORN_PEDAL},
};

} // namespace

MapBlockType CBlockFactory::getBlockTypeOfKeyword(const std::string& keyword) {
    for (const auto& [word, type] : kKeywords)
        if (keyword == word) return type;
    return MBT_NONE;
}

MapBlockType CBlockFactory::getBlockType(const vexa::Node* node) const {
    if (!node) return MBT_NONE;
    const vexa::Node* root = node->getChildByName("root");
    if (!root) return MBT_NONE;
    return getBlockTypeOfKeyword(getCustomProperty(root));
}

bool CBlockFactory::canCreateBlockType(MapBlockType type) {
    return type == MBT_FLOOR || type == MBT_PEDAL || type == MBT_CONTAINER;
}

CBaseMapBlock* CBlockFactory::createBlock(MapBlockType type, vexa::Node* node) const {
    CBaseMapBlock* block = nullptr;
    switch (type) {
    case MBT_FLOOR:
        block = new (std::nothrow) CBlock_Floor();
        break;
    case MBT_PEDAL:
        block = new (std::nothrow) CBlock_pedal();
        break;
    case MBT_CONTAINER:
        block = new (std::nothrow) CBlockGroup();
        break;
    // TODO(blocks): the other kinds join as their classes are built; until then their nodes
    // stay scenery.
    default:
        return nullptr;
    }
    if (!block) return nullptr;
    if (!block->init(node)) {
        block->release();
        return nullptr;
    }
    block->autorelease();
    return block;
}

CBaseMapBlock* CBlockFactory::createBlock(vexa::Node* node) const {
    return createBlock(getBlockType(node), node);
}
