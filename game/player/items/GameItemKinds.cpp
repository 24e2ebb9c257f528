/*
 * Maps each power-up kind to its class name, its item box movement and a function that makes the
 * box's item. Callers walk the rows or look one up by number, then call makeForBox if the row has
 * one. The makers are plain functions so that their addresses can sit in a constant table built at
 * compile time.
 */
#include "game/player/items/GameItemKinds.h"

#include "game/player/items/CGameItemFlyshoe.h"
#include "game/player/items/CGameItem_Balloon.h"
#include "game/player/items/CGameItem_GoldCoinTran.h"
#include "game/player/items/CGameItem_Magnet.h"
#include "game/player/items/CGameItem_Shield.h"
#include "game/player/items/CGameItem_Timefreeze.h"
#include "game/player/items/CGameItem_Wannengyi.h"
#include "game/player/items/CGameItem_sprint.h"

#include <cfloat>

namespace {

// What an item box hands out of each kind.
CGameItem* boxMagnet() {
    // The box's values are the class's own member defaults, so changing those defaults changes
    // what a box hands out.
    return CGameItem_Magnet::create();
}
CGameItem* boxBalloon() {
    return CGameItem_Balloon::create(5.0f);
}
CGameItem* boxShield() {
    // Until it is hit once (its time never runs out).
    return CGameItem_Shield::create(FLT_MAX, true, 1);
}
CGameItem* boxGoldCoinTran() {
    // The arguments are seconds first, then the multiple: 10 s at 2 per coin.
    return CGameItem_GoldCoinTran::create(10.0f, 2.0f);
}
CGameItem* boxSprint() {
    return CGameItem_sprint::create();
}
CGameItem* boxFlyshoe() {
    // The shoe sets its inner items' values itself, so no numbers are passed here.
    return CGameItemFlyshoe::create();
}
CGameItem* boxWannengyi() {
    return CGameItem_Wannengyi::create(6.0f);
}
CGameItem* boxTimefreeze() {
    return CGameItem_Timefreeze::create(10.0f);
}

// clang-format off
constexpr GameItemKind kKinds[] = {
    // type               class                     box movement  box item
    {GIT_NONE,            "",                       "Item0",      nullptr},
    {GIT_MAGNET,          "CGameItem_Magnet",       "item2",      boxMagnet},
    {GIT_BALLOON,         "CGameItem_Balloon",      "item11",     boxBalloon},
    {GIT_SHIELD,          "CGameItem_Shield",       "item5",      boxShield},
    {GIT_GOLDCOIN_TRAN,   "CGameItem_GoldCoinTran", "item1",      boxGoldCoinTran},
    {GIT_SPRINT,          "CGameItem_sprint",       "item3",      boxSprint},
    {GIT_FLYSHOE,         "CGameItemFlyshoe",       "item8",      boxFlyshoe},
    {GIT_WANNENGYI,       "CGameItem_Wannengyi",    "item4",      boxWannengyi},
    {GIT_TIMEFREEZE,      "CGameItem_Timefreeze",   "item6",      boxTimefreeze},
    {GIT_RESURGENCE,      "",                       "",           nullptr},
    {GIT_SMALL_SPRINT,    "",                       "",           nullptr},
    {GIT_END_SPRINT,      "",                       "",           nullptr},
    {GIT_SUPER_SPRINT,    "",                       "",           nullptr},
};
// clang-format on

} // namespace

std::span<const GameItemKind> getGameItemKinds() {
    // The span points at the static table, so it stays valid for the whole run and callers need
    // not copy it.
    return kKinds;
}

// Compares the whole number and does not test bits: 65 finds the fly shoe's row, not the magnet's
// or the sprint's, and 3 finds none although bit 1 is set.
const GameItemKind* findGameItemKind(int type) {
    for (const GameItemKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// Never returns null: 1 gives "item2", while 512, which has a row without a movement, and 3, which
// has no row, both give the empty string.
const char* getAnimationNameByItemType(int type) {
    const GameItemKind* kind = findGameItemKind(type);
    return kind ? kind->boxAnimation : "";
}
