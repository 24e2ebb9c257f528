#pragma once
// PlayerItemSubStates: the table of the item sub-states the global state starts and ends, one
// row per sub-state: the player event that starts it, the one that ends it, its name in the
// global state's list and the function that makes its class. A row whose make function is
// null names a sub-state whose class is not built yet: its start is refused.

#include "game/player/states/CPlayerState_ItemGoldCoinTransform.h"
#include "game/player/states/CPlayerState_ItemMagnet.h"
#include "game/player/states/CPlayerState_ItemShield.h"
#include "game/player/states/CPlayerState_ItemTimeFreeze.h"
#include "game/player/states/CPlayerState_ItemWannengyi.h"
#include "game/player/states/CPlayerState_item.h"

#include <new>

/** Makes a sub-state of class T (null when the allocation fails). */
template <class T>
CPlayerState_item* makePlayerItemSubState() {
    return new (std::nothrow) T();
}

struct PlayerItemSubStateRow {
    const char* startEvent;
    const char* endEvent;
    const char* subStateName;
    CPlayerState_item* (*make)(); // null while the class is not built
};

inline constexpr PlayerItemSubStateRow kPlayerItemSubStates[] = {
    {"startShield", "shieldEnd", CPlayerState_ItemShield::kSubStateName,
     &makePlayerItemSubState<CPlayerState_ItemShield>},
    {"startMagnet", "magnetEnd", "magnet", &makePlayerItemSubState<CPlayerState_ItemMagnet>},
    {"startGoldCoinTran", "goldCoinTranEnd", "goldCoin",
     &makePlayerItemSubState<CPlayerState_ItemGoldCoinTransform>},
    {"startWannengyi", "WangnengyiEnd", CPlayerState_ItemWannengyi::kSubStateName,
     &makePlayerItemSubState<CPlayerState_ItemWannengyi>},
    {"startTimeFreeze", "TimeFreezeEnd", CPlayerState_ItemTimeFreeze::kSubStateName,
     &makePlayerItemSubState<CPlayerState_ItemTimeFreeze>},
};
