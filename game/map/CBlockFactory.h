#pragma once
// CBlockFactory: turns section layout nodes into blocks. A node is a block when its child
// "root" carries one of the layout keywords as custom property text (exact, case-sensitive,
// tested in the order of the block kinds' table, MapBlockType.h); the keyword's row makes the
// block. A singleton without data.

#include "game/app/CSingleton.h"
#include "game/map/MapBlockType.h"

#include <new>
#include <string>

namespace vexa {
class Node;
}

class CBaseMapBlock;

class CBlockFactory : public CSingleton<CBlockFactory> {
public:
    CBlockFactory() = default;
    ~CBlockFactory() override = default;

    /** The block type of node; MBT_NONE without a "root" child, without text or for text
     *  that matches no keyword. */
    MapBlockType getBlockType(const vexa::Node* node) const;
    /** The type of a layout keyword, MBT_NONE for an unknown one. */
    static MapBlockType getBlockTypeOfKeyword(const std::string& keyword);
    /** True for the kinds whose class this build has (the others yield no block yet). */
    static bool canCreateBlockType(MapBlockType type);
    /** A new autoreleased block of type around node (null node: the floor makes its own);
     *  null for MBT_NONE, a type whose class is not built, or a failing init (a node that
     *  lacks a part the kind builds on fails it). */
    CBaseMapBlock* createBlock(MapBlockType type, vexa::Node* node) const;
    CBaseMapBlock* createBlock(vexa::Node* node) const;

    /** A new block of class T with one reference, not initialised; null when out of memory.
     *  The make functions of the kinds' table (block classes let only the factory make them). */
    template <class T>
    static CBaseMapBlock* newBlock() {
        return new (std::nothrow) T();
    }
};
