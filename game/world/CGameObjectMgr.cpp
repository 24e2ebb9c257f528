/*
 * Sorts layout nodes into kinds and turns blocks and monsters into objects. createGameObject
 * relies on getObjectType for the choice, then passes the node to the matching factory.
 */
#include "game/world/CGameObjectMgr.h"

#include "game/map/CBaseMapBlock.h"
#include "game/map/CBlockFactory.h"
#include "game/monster/CMonster.h"
#include "game/monster/CMonsterMgr.h"

#include "engine/scene/Node.h"

GAME_OBJECT_TYPE CGameObjectMgr::getObjectType(const vexa::Node* node) const {
    if (!node) return OT_NONE;
    CBlockFactory* blocks = CBlockFactory::getInstance();
    // The block test comes before the names, so a block node that happens to be called "player" is
    // still a block.
    if (blocks && blocks->getBlockType(node) != MBT_NONE) return OT_BLOCK;
    const std::string& name = node->getName();
    if (name == "player") return OT_PLAYER;
    if (name == "mapLayer") return OT_MAP_LAYER;
    if (name == "mapSection") return OT_MAP_SECTION;
    CMonsterMgr* monsters = CMonsterMgr::getInstance();
    if (monsters && monsters->getMonsterType(node) != MT_NONE) return OT_MONSTER;
    return OT_NONE;
}

CGameWorldObject* CGameObjectMgr::createGameObject(vexa::Node* node) const {
    switch (getObjectType(node)) {
    case OT_BLOCK: {
        CBlockFactory* blocks = CBlockFactory::getInstance();
        return blocks ? blocks->createBlock(node) : nullptr;
    }
    case OT_MONSTER: {
        CMonsterMgr* monsters = CMonsterMgr::getInstance();
        return monsters ? monsters->createMonster(node) : nullptr;
    }
    // Players, map layers and sections are recognised but not created here, so they give null just
    // like unknown nodes.
    default:
        return nullptr;
    }
}
