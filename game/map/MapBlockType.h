#pragma once
// MapBlockType: the kinds of map block, recognised from the layout keyword of a section
// node. The value also picks the block's section of default parameters in
// "config/block.con" (CBlockConData). 0 means the node is not a block.

enum MapBlockType : int {
    MBT_NONE = 0,
    MBT_FLOOR = 100,          // the starting floor, made by the world
    MBT_PEDAL = 200,          // "pedal"
    MBT_SPRING = 300,         // "spring"
    MBT_ONCE_PEDAL = 400,     // "oncePedal"
    MBT_MOVEABLE = 500,       // "moveable"
    MBT_FLICKER = 600,        // "flicker"
    MBT_THORN = 700,          // "thorn"
    MBT_SLIDEWAY = 800,       // "slideway", "slideway2"
    MBT_THORN_BALL = 900,     // "thornBall"
    MBT_AEROLITE_SPAWN = 1000, // "aeroliteSpawn"
    MBT_SHAKE_BOARD = 1100,   // "shakeBoard"
    MBT_FLIP_PEDAL = 1200,    // "flipPedal"
    MBT_STOVE_PEDAL = 1300,   // "stovePedal"
    MBT_CONVERT_LAYER = 1400, // "convertLayer"
    MBT_SHAKE_ROPE = 1500,    // "shakeRope"
    MBT_GOLD_COIN = 1600,     // "goldCoin"
    MBT_ITEM = 1700,          // "blockItem"
    MBT_COIN_GROUP = 1800,    // "blockCoinGroup"
    MBT_THORN_PEDAL = 1900,   // "blockThornPedal"
    MBT_CLOUD = 2000,         // "blockCloud"
    MBT_CONTAINER = 5000,     // "blockContainer"
};
