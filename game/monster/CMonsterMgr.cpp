/*
 * Maps a layout node or a boss description to a table row and lets the row's make function build
 * the object. Field monsters are initialised here, while a boss's make function has already run
 * init. Both come back autoreleased, so a caller that keeps one must retain it.
 */
#include "game/monster/CMonsterMgr.h"

#include "game/map/NodeCustomProperty.h"
#include "game/monster/CMonster.h"
#include "game/monster/MonsterKinds.h"

#include "engine/scene/Node.h"

MONSTER_TYPE CMonsterMgr::getMonsterType(const vexa::Node* node) const {
    const vexa::Node* root = node ? node->getChildByName("root") : nullptr;
    if (!root) return MT_NONE;
    const MonsterKind* kind = findMonsterKindOfKeyword(getCustomProperty(root));
    return kind ? kind->type : MT_NONE;
}

CMonster* CMonsterMgr::createMonster(MONSTER_TYPE type, vexa::Node* node) const {
    const MonsterKind* kind = findMonsterKind(type);
    if (!kind || !kind->make || !node) return nullptr;
    CMonster* monster = kind->make();
    if (!monster) return nullptr;
    if (!monster->init(node)) {
        // Drops the reference from newMonster; autorelease waits for a successful init, so the
        // reference is not given back twice.
        monster->release();
        return nullptr;
    }
    monster->autorelease();
    return monster;
}

CMonster* CMonsterMgr::createMonster(vexa::Node* node) const {
    return createMonster(getMonsterType(node), node);
}

CMonster* CMonsterMgr::createBoss(const vexa::ValueMap& desc) const {
    const vexa::Value& type = vexa::valueForKey(desc, "bossType");
    if (!type.isNumber()) return nullptr;
    const MonsterBossKind* kind = findMonsterBossKind(type.asInt());
    CMonster* boss = kind && kind->make ? kind->make(desc) : nullptr;
    if (boss) boss->autorelease();
    return boss;
}
