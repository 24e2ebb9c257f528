#pragma once
// CMonsterMgr: turns section layout nodes into monsters and boss descriptions into bosses. A
// node is a monster when its child "root" carries one of the monster keywords as custom
// property text (exact, case-sensitive, in the order of the monster kinds' table,
// MonsterKinds.h); the keyword's row makes it. A boss description names its class by
// "bossType". A singleton without data.

#include "game/app/CSingleton.h"
#include "game/monster/MONSTER_TYPE.h"

#include "engine/base/Value.h"

#include <new>

namespace vexa {
class Node;
}

class CMonster;

class CMonsterMgr : public CSingleton<CMonsterMgr> {
public:
    CMonsterMgr() = default;
    ~CMonsterMgr() override = default;

    /** The monster type of node; MT_NONE without a "root" child, without text or for text
     *  that matches no keyword. */
    MONSTER_TYPE getMonsterType(const vexa::Node* node) const;
    /** A new autoreleased monster of type around node; null for a type no layout makes (a
     *  boss, MT_NONE, an unknown value) and for a failing init (a node or skeleton that lacks
     *  what the kind builds on). */
    CMonster* createMonster(MONSTER_TYPE type, vexa::Node* node) const;
    CMonster* createMonster(vexa::Node* node) const;
    /** A new autoreleased boss of the description's "bossType" (1, 2 or 3); null for any other
     *  value, a description without "bossType" (the level data is at fault: no boss comes) or
     *  a failing init (a skeleton that does not load or lacks a hit area). */
    CMonster* createBoss(const vexa::ValueMap& desc) const;

    /** A new monster of class T with one reference, not initialised; null when out of memory.
     *  The make functions of the kinds' table (monster classes let only the manager make them). */
    template <class T>
    static CMonster* newMonster() {
        return new (std::nothrow) T();
    }
    /** The same for the bosses of the boss kinds' table. */
    template <class T>
    static T* newBoss() {
        return new (std::nothrow) T();
    }
};
