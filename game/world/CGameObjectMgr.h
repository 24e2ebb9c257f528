#pragma once
// CGameObjectMgr: classifies the children of a section layout and creates the world objects
// they stand for (blocks through the block factory, monsters through the monster manager). A
// singleton without data.

#include "game/app/CSingleton.h"
#include "game/world/GAME_OBJECT_TYPE.h"

namespace vexa {
class Node;
}

class CGameWorldObject;

class CGameObjectMgr : public CSingleton<CGameObjectMgr> {
public:
    CGameObjectMgr() = default;
    ~CGameObjectMgr() override = default;

    /** A block (recognised by the block factory), else by node name "player",
     *  "mapLayer", "mapSection", else a monster; OT_NONE for anything else. */
    GAME_OBJECT_TYPE getObjectType(const vexa::Node* node) const;
    /** A new autoreleased block or monster for node; null for any other node. */
    CGameWorldObject* createGameObject(vexa::Node* node) const;
};
