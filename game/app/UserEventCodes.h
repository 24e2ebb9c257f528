#pragma once
// UserEventCodes: the names of every game event code, grouped by the class that carries
// them (USER_EVENT_C). Code posts and tests these names, never bare numbers. The data each
// event carries is noted beside it; "bus" codes are broadcast through CEventMgr, "direct"
// codes are handed to one object's onUserEvent.

// ---- UEC_PLAYER_STATE (bus; data: the state object as a pointer value) -----------------------
enum USER_EVENT_PLAYER_STATE_CODE : int {
    UEV_PLAYER_STATE_PREPARE = 901, // a player state is being prepared
    UEV_PLAYER_STATE_ENTER = 902,   // a player state was entered
    UEV_PLAYER_STATE_EXIT = 903,    // a player state was left
};

// ---- UEC_GAME (bus) --------------------------------------------------------------------------
enum USER_EVENT_GAME_CODE : int {
    UEV_GAME_LAYER_CHANGED = 1000,         // int: the current layer, -1 while a change runs
    UEV_GAME_LAYER_CONVERT = 1001,         // int: the layer the player leaves
    UEV_GAME_LAYER_CONVERT_MIDDLE = 1002,  // int: the layer left (middle of a forward change)
    UEV_GAME_LAYER_CONVERT_END = 1003,     // int: the layer left (end of a change)
    UEV_GAME_TIME_SPEED_CHANGE = 1004,     // none: an object's time speed changed
    UEV_GAME_TIME_FREEZE = 1005,           // map: "open" (bool), "objectType" (int)
    UEV_GAME_COIN_TRANSFORM = 1006,        // map: "changeType" and the item's parameters
    UEV_GAME_JUMP_INPUT = 1007,            // none: jump input (the player's "towJump")
    UEV_GAME_STATE_CHANGED = 1008,         // int: the new EGameState
    UEV_GAME_CLOUDS_CLOSED = 1009,         // none
    UEV_GAME_CLOUDS_OPENED = 1010,         // none
    UEV_GAME_OPEN_CLOUDS = 1011,           // int: the current layer
    UEV_GAME_CLOSE_CLOUDS = 1012,          // int: the current layer
    UEV_GAME_COUNTDOWN = 1014,             // start state pointer, or int: seconds left
    UEV_GAME_GROUP_COIN_TAKEN = 1015,      // none: a coin of a coin group was collected
    UEV_GAME_WORLD_STARTED = 1016,         // none: a world started (power already taken)
    UEV_GAME_DIALOG_SHOWN = 1017,          // pointer: the dialog
    UEV_GAME_DIALOG_HIDDEN = 1018,         // pointer: the dialog
    UEV_GAME_RECORD_CHANGED = 1019,        // none: stored goods changed, refresh displays
    UEV_GAME_TIME_KNOWN = 1020,            // double: the current time, whole seconds
    UEV_GAME_TIME_FAILED = 1021,           // int: failed time requests so far
    UEV_GAME_SIGNIN_REFRESHED = 1022,      // none
    UEV_GAME_COINS_COLLECTED = 1023,       // int: GOLDCOIN_TYPE
    UEV_GAME_ROLE_UNLOCKED = 1024,         // int: PLAYER_TYPE
    UEV_GAME_ROLE_UPGRADED = 1025,         // int: PLAYER_TYPE
    UEV_GAME_LEVEL_WON = 1026,             // none
    UEV_GAME_ENDLESS_RUN_ENDED = 1027,     // none
    UEV_GAME_ENDLESS_STAGE_REACHED = 1028, // int: the endless stage number
    UEV_GAME_TASK_CHANGED = 1029,          // none: a task's progress or state changed
    UEV_GAME_SELECT_LEVEL = 1030,          // string: the level name ("1-1")
    UEV_GAME_SHOW_ENDLESS_TAB = 1031,      // none
    UEV_GAME_OPEN_ROLES = 1032,            // none
    UEV_GAME_CLOSE_TASKS = 1033,           // none
    UEV_GAME_RESOURCE_BUTTON = 1034,       // int: 0 shop, 1 add coins, 3 add power
    UEV_GAME_WORLD_ENDED = 1035,           // none
    UEV_GAME_BUILD_NEXT_STAGE = 1036,      // none: build the next endless stage
    UEV_GAME_STAGE_CHANGE_BEGINS = 1037,   // none
    UEV_GAME_STAGE_STARTED = 1038,         // none
    UEV_GAME_TASK_CLAIMED = 1039,          // int: the task id
    UEV_GAME_TIME_REWOUND = 1040,          // none: 6 s were taken off the level's time
    UEV_GAME_STAGE_SET_UP = 1041,          // none
    UEV_GAME_FREE_LOTTERY = 1043,          // none: a free lottery draw became available
    // Our own addition to the table: the local day moved on (midnight or 05:00) during a
    // session and the record's daily rules ran again; daily tasks and menus refresh on it.
    UEV_GAME_NEW_DAY = 1044, // double: the current time, whole seconds
};

// ---- UEC_COIN (bus, no data) -----------------------------------------------------------------
enum USER_EVENT_COIN_CODE : int {
    UEV_COIN_COUNTS_CHANGED = 4002, // the run's coin counts changed
    UEV_COIN_CHANGE_TYPE = 4003,    // coins change their coin type
};

// ---- UEC_BLOCK (direct, except 2019 on the bus) ----------------------------------------------
enum USER_EVENT_BLOCK_CODE : int {
    UEV_BLOCK_FLOOR = 2000,             // float 1.0: the floor was touched
    UEV_BLOCK_PEDAL_LAND = 2001,        // float 1.0: landed on a pedal from above
    UEV_BLOCK_PEDAL_FROM_BELOW = 2002,  // float 1.0: a plain pedal's top touched from below
    UEV_BLOCK_PEDAL_TOP_END = 2003,     // none: contact with a plain pedal's top ends
    UEV_BLOCK_PEDAL_LEFT_BEGIN = 2004,  // none: a plain pedal's left edge is touched
    UEV_BLOCK_PEDAL_RIGHT_BEGIN = 2005, // none: a plain pedal's right edge is touched
    UEV_BLOCK_PEDAL_LEFT_END = 2006,    // none: contact with the left edge ends
    UEV_BLOCK_PEDAL_RIGHT_END = 2007,   // none: contact with the right edge ends
    UEV_BLOCK_SPRING = 2008,            // map: "speed", "time", "rotateDeg", "sprintType"
    UEV_BLOCK_SLIDEWAY_BEGIN = 2010,    // pointer: the CBlock_slideway
    UEV_BLOCK_SLIDEWAY_SEPARATE = 2011, // pointer: the CBlock_slideway
    UEV_BLOCK_SLIDEWAY_END = 2012,      // map
    UEV_BLOCK_STOVE_SHOVE = 2013,       // float 1.0
    UEV_BLOCK_THORN_BALL = 2014,        // float 1.0
    UEV_BLOCK_THORN = 2015,             // float 1.0
    UEV_BLOCK_CONVERT_LAYER = 2016,     // map: "moveZ", "moveTime", "changeLayerNum"
    UEV_BLOCK_GOLD_COIN = 2017,         // map: the coin
    UEV_BLOCK_ITEM = 2018,              // pointer: the CGameItem
    UEV_BLOCK_COIN_GROUP_DONE = 2019,   // bus; float: the group bonus
    UEV_BLOCK_SHAKE_ROPE = 2020,        // none; the sender is the CBlock_shakeRope
};

// ---- UEC_OBJECT (direct, float 1.0) ----------------------------------------------------------
enum USER_EVENT_OBJECT_CODE : int {
    UEV_OBJECT_AEROLITE = 3000,    // a falling rock touched the object
    UEV_OBJECT_BOSS_BULLET = 3001, // a boss bullet touched the object
};

// ---- UEC_MONSTER -----------------------------------------------------------------------------
enum USER_EVENT_MONSTER_CODE : int {
    UEV_MONSTER_MOVE_ON_PEDAL = 5001, // direct, float 1.0
    UEV_MONSTER_BOMB_STAMP = 5002,    // direct, float 1.0
    UEV_MONSTER_BOMB_HIT = 5003,      // direct, float 1.0
    UEV_MONSTER_GLOWWORM = 5006,      // direct, float 1.0
    UEV_MONSTER_BOSS = 5007,          // direct, float 1.0
    UEV_MONSTER_BOSS_DIED = 5008,     // bus, no data
    UEV_MONSTER_BOSS_ARRIVED = 5009,  // bus, no data
    UEV_MONSTER_BOSS_BELOW = 5010,    // bus, no data
    UEV_MONSTER_BOSS_BACK = 5011,     // bus, no data
    UEV_MONSTER_FLY_STAMP = 5012,     // direct, no data: stamped on from above
    UEV_MONSTER_FLY_HIT = 5013,       // direct, float 1.0: any other touch
    UEV_MONSTER_CABRITE = 5014,       // direct, float 1.0
};

// ---- UEC_NAMED (direct to the player; the code is the request name, the data a map) -----------
inline constexpr const char* UEN_START_SPRINT = "startSprint";
inline constexpr const char* UEN_RESURGENCE = "resurgence";
inline constexpr const char* UEN_NEW_STAGE_START = "newStageStart";
inline constexpr const char* UEN_START_DEAD_SPRINT = "startDeadSprint";
inline constexpr const char* UEN_START_MAGNET = "startMagnet";
inline constexpr const char* UEN_START_SHIELD = "startShield";
inline constexpr const char* UEN_START_GOLD_COIN_TRAN = "startGoldCoinTran";
inline constexpr const char* UEN_ITEM_SPRINT = "itemSprint";
inline constexpr const char* UEN_START_BALLOON_MOVE = "startBalloonMove";
inline constexpr const char* UEN_START_WANNENGYI = "startWannengyi";
inline constexpr const char* UEN_START_TIME_FREEZE = "startTimeFreeze";
