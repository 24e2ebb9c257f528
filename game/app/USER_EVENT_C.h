#pragma once
// USER_EVENT_C: the class of a game event, one bit each, tested against a listener's class
// mask on the bus. Direct deliveries (a block or monster telling the object it touched) are
// not filtered; the receiver switches on class and code itself. The codes of every class are
// named in UserEventCodes.h.

enum USER_EVENT_C : int {
    UEC_NONE = 0,
    /** A map block reports a contact to the object that touched it (2019 goes on the bus). */
    UEC_BLOCK = 2,
    /** Coin-wide commands, on the bus. */
    UEC_COIN = 4,
    /** Monster contacts (direct) and boss phases (bus). */
    UEC_MONSTER = 8,
    /** Game, world, record and interface notices, on the bus. */
    UEC_GAME = 16,
    /** Player state machine transitions, on the bus. */
    UEC_PLAYER_STATE = 32,
    /** A falling rock or boss bullet reports a contact to the object it touched. */
    UEC_OBJECT = 64,
    /** A named request to the player's state machine; the code is a string. */
    UEC_NAMED = 128,
};
