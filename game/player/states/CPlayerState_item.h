#pragma once
// CPlayerState_item: the base of the item sub-states (magnet, shield, gold-coin transform,
// all-purpose circle, time freeze) that run beside the movement state inside the global
// state (CPlayerGlobalState), which makes, re-enters and ends them. Re-entering a running
// sub-state hands it the new event's data: each one restarts its timer from it.

#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/player/states/CPlayerState.h"

class CPlayerState_item : public CPlayerState {
public:
    // CPlayerState
    PLAYER_STATE getStateType() const override { return PS_ITEM_BUFF; }

    /** The item kind the sub-state plays; GIT_NONE in the base. */
    virtual GAME_ITEM_TYPE getItemType() const { return GIT_NONE; }
};
