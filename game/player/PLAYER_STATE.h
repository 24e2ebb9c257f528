#pragma once
// PLAYER_STATE: the identifiers of the player's states, one bit each, so a set of states is a
// mask (PlayerStateMask). The player reports the type of its current state; PS_INIT means it
// has none yet. The text of each state and the class that plays it are rows of
// PlayerStateKinds.h.

#include <cstdint>
#include <initializer_list>

enum PLAYER_STATE : int {
    PS_NONE = 0,
    PS_INIT = 2,
    PS_IDLE = 4,
    PS_JUMP = 8,
    PS_DROP = 16,
    PS_SPRINT = 32,
    PS_TWO_JUMP = 64,
    PS_DEAD = 256,
    PS_SLIDE_WAY = 512,
    PS_CONVERT_LAYER = 1024,
    PS_ITEM_BUFF = 2048,
    PS_BALLOON = 4096,
    PS_AIR_STAY = 8192,
    PS_START = 16384,
    PS_AWARD_SPRINT = 32768,
    PS_HAND_ROPE = 65536,
    PS_CHANGE_ENDLESS_STAGE = 131072,
    PS_DEAD_SPRINT = 262144,
};

/** A set of PLAYER_STATE bits. */
using PlayerStateMask = std::uint32_t;

/** The set of the states named. */
constexpr PlayerStateMask playerStates(std::initializer_list<PLAYER_STATE> states) {
    PlayerStateMask m = 0;
    for (PLAYER_STATE s : states)
        m |= static_cast<PlayerStateMask>(s);
    return m;
}

/** Every bit except those of the states named (so it admits bits that are never states). */
constexpr PlayerStateMask allPlayerStatesBut(std::initializer_list<PLAYER_STATE> states) {
    return ~playerStates(states);
}

/** True when type has a bit in common with mask. */
constexpr bool isPlayerStateIn(PLAYER_STATE type, PlayerStateMask mask) {
    return (static_cast<PlayerStateMask>(type) & mask) != 0;
}
