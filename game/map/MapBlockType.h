#pragma once
// MapBlockType: the kinds of map block, and the one table that says everything the rest of the
// game must know of each kind: its layout keywords (in the order they are tested), its section
// of default parameters in "config/block.con", the named children and bones its class builds
// on, and how to make it. The factory, the configuration reader and the content checker read
// these rows; a new kind is a new row and a class. 0 means the node is not a block.

#include <span>
#include <string>

namespace vexa {
class Node;
}

class CBaseMapBlock;

enum MapBlockType : int {
    MBT_NONE = 0,
    MBT_FLOOR = 100,           // the starting floor, made by the world
    MBT_PEDAL = 200,           // "pedal"
    MBT_SPRING = 300,          // "spring"
    MBT_ONCE_PEDAL = 400,      // "oncePedal"
    MBT_MOVEABLE = 500,        // "moveable"
    MBT_FLICKER = 600,         // "flicker"
    MBT_THORN = 700,           // "thorn"
    MBT_SLIDEWAY = 800,        // "slideway", "slideway2"
    MBT_THORN_BALL = 900,      // "thornBall"
    MBT_AEROLITE_SPAWN = 1000, // "aeroliteSpawn"
    MBT_SHAKE_BOARD = 1100,    // "shakeBoard"
    MBT_FLIP_PEDAL = 1200,     // "flipPedal"
    MBT_STOVE_PEDAL = 1300,    // "stovePedal"
    MBT_CONVERT_LAYER = 1400,  // "convertLayer"
    MBT_SHAKE_ROPE = 1500,     // "shakeRope"
    MBT_GOLD_COIN = 1600,      // "goldCoin"
    MBT_ITEM = 1700,           // "blockItem"
    MBT_COIN_GROUP = 1800,     // "blockCoinGroup"
    MBT_THORN_PEDAL = 1900,    // "blockThornPedal"
    MBT_CLOUD = 2000,          // "blockCloud"
    MBT_CONTAINER = 5000,      // "blockContainer"
};

/** One row of the block kinds' table. Unused list entries are null. */
struct MapBlockKind {
    MapBlockType type;
    /** The layout keywords of the kind (the custom property text of the node's "root" child),
     *  none for a kind the world makes itself. */
    const char* keywords[2];
    /** The kind's section of "config/block.con"; "" for a kind without one. */
    const char* configSection;
    /** Children of the block node the class builds on; "a/b" is the child b of the child a, "a|b"
     *  the child a or, without one, the child b. */
    const char* children[4];
    /** True when the "root" child is the kind's armature (an armature node). */
    bool armature;
    /** Bones of that armature the class builds on. */
    const char* bones[2];
    /** A new block of the kind with one reference, not initialised (null when out of memory);
     *  null itself while the kind's class is not built, so its nodes stay scenery. */
    CBaseMapBlock* (*make)();
};

/** Every kind, in the order their keywords are tested (the first exact match decides); the
 *  floor, which has no keyword, first. */
std::span<const MapBlockKind> getMapBlockKinds();
/** The row of type, or null for MBT_NONE and unknown values. */
const MapBlockKind* findMapBlockKind(MapBlockType type);
/** The row whose keyword is exactly keyword, or null. */
const MapBlockKind* findMapBlockKindOfKeyword(const std::string& keyword);
/** What node lacks of the parts the kind builds on, as a phrase for a message ("a child
 *  'Size_phy'", "an armature as its 'root'", "a bone 't9_3' in its armature"); "" when nothing
 *  is missing. The armature's bones are looked up once the root is an armature. */
std::string findMissingBlockPart(const MapBlockKind& kind, const vexa::Node* node);
