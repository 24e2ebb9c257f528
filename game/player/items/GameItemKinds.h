#pragma once
// GameItemKinds: the table of the power-up kinds, one row per GAME_ITEM_TYPE: the class that
// plays it, the movement of the item box's armature that shows it, and the item an item box
// hands out of that kind (with the box's values, not yet initialised). The item box, the
// content checker and the tests read the rows; the stock-only kinds (revive, start and end
// sprints) have rows without a box item.

#include "game/player/items/GAME_ITEM_TYPE.h"

#include <span>

class CGameItem;

struct GameItemKind {
    GAME_ITEM_TYPE type;
    /** The class of the kind's item ("" for a kind that is only stock). */
    const char* className;
    /** The item box's movement that shows the kind ("" when a box never shows it). */
    const char* boxAnimation;
    /** A new autoreleased item of the kind with the item box's values, not initialised; null
     *  when out of memory. Null itself for kinds an item box never hands out. */
    CGameItem* (*makeForBox)();
};

/** Every kind, GIT_NONE first. */
std::span<const GameItemKind> getGameItemKinds();
/** The row of type, or null for a value that is no kind. */
const GameItemKind* findGameItemKind(int type);
/** The item box's movement for type: "Item0" for none, "" for any type without one. */
const char* getAnimationNameByItemType(int type);
