#pragma once
// GoldCoinKinds: the coin kinds of the map, one row per GOLDCOIN_TYPE 0-9: the sound of its
// collection, the candy a coin kind turns into when the coins change to candies (event 4003),
// what it adds to a coin group's bonus, and whether it is a coin (idle movement "state1") or
// a candy ("state5"). Any kind outside the table has no sound, no candy and no value, and
// idles as a candy.

#include "game/player/GOLDCOIN_TYPE.h"

#include <span>

struct GoldCoinKind {
    GOLDCOIN_TYPE type;
    /** The sound of its collection; "" for none. */
    const char* sound;
    /** The candy it becomes on event 4003; -1 when it stays as it is. */
    GOLDCOIN_TYPE candy;
    /** What it adds to its coin group's plain total. */
    int groupValue;
    /** A coin (idles in "state1"); false: a candy (idles in "state5"). */
    bool isCoin;
};

/** Kinds 0 to 9 in order. */
std::span<const GoldCoinKind> getGoldCoinKinds();
/** The row of type, or null outside 0-9. */
const GoldCoinKind* findGoldCoinKind(GOLDCOIN_TYPE type);
/** The idle movement of a coin of type: "state1" for the coin kinds, "state5" for all others. */
const char* goldCoinIdleMovement(GOLDCOIN_TYPE type);
