#pragma once
// GAME_OBJECT_TYPE: what kind of thing a world object is (CGameWorldObject::getObjectType).
// The values are distinct bits, so a set of kinds is a bit mask (the time-freeze event names
// the kinds it stops with such a mask).

enum GAME_OBJECT_TYPE : int {
    OT_NONE = 0,
    OT_PLAYER = 2,
    OT_BLOCK = 4,
    OT_MAP_SECTION = 8,
    OT_MAP_LAYER = 16,
    OT_STILL = 32,
    OT_MONSTER = 64,
    OT_WORLD = 128,
};
