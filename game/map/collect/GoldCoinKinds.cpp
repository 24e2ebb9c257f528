/*
 * Holds the constant table of collectable kinds and finds rows in it, from which the idle movement
 * is derived.
 */
#include "game/map/collect/GoldCoinKinds.h"

namespace {

// clang-format off
constexpr GoldCoinKind kKinds[] = {
    // type  sound          candy  group value  coin
    {0,      "coin_3.ogg",  5,     5,           true},
    {1,      "coin_2.ogg",  4,     4,           true},
    {2,      "coin_1.ogg",  3,     3,           true},
    {3,      "candy_1.ogg", -1,    6,           false},
    {4,      "candy_2.ogg", -1,    8,           false},
    {5,      "candy_3.ogg", -1,    10,          false},
    {6,      "candy_4.ogg", -1,    12,          false},
    {7,      "",            -1,    0,           false},
    {8,      "",            -1,    0,           false},
    {9,      "coin_4.ogg",  6,     6,           true},
};
// clang-format on

} // namespace

std::span<const GoldCoinKind> getGoldCoinKinds() {
    // The table has static storage, so the span and the row pointers stay valid throughout the
    // program.
    return kKinds;
}

const GoldCoinKind* findGoldCoinKind(GOLDCOIN_TYPE type) {
    // Matches the type field, not the row's position: 9 finds the last row, -1 and 10 find none.
    for (const GoldCoinKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

const char* goldCoinIdleMovement(GOLDCOIN_TYPE type) {
    const GoldCoinKind* kind = findGoldCoinKind(type);
    // The null test covers kinds without a row.
    return kind && kind->isCoin ? "state1" : "state5";
}
