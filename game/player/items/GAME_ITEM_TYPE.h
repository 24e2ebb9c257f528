#pragma once
// GAME_ITEM_TYPE: the kinds of power-up, one bit each (the fly shoe, 65, is the sprint and the
// magnet together). Also the key of the item stock in the player record.

enum GAME_ITEM_TYPE : int {
    GIT_NONE = 0,
    GIT_MAGNET = 1,
    GIT_BALLOON = 8,
    GIT_SHIELD = 16,
    GIT_GOLDCOIN_TRAN = 32,
    GIT_SPRINT = 64,
    GIT_FLYSHOE = 65,
    GIT_WANNENGYI = 128,
    GIT_TIMEFREEZE = 256,
    GIT_RESURGENCE = 512,
    GIT_SMALL_SPRINT = 1024,
    GIT_END_SPRINT = 2048,
    GIT_SUPER_SPRINT = 4096,
};
