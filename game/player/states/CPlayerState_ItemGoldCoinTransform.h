#pragma once
// CPlayerState_ItemGoldCoinTransform: the gold-coin transform's sub-state ("goldCoin"). For its
// time every coin the player picks up counts multiple times its coins, and the coins of the map
// show their transformed look (event 1006 with "changeType" 1 at the start, 0 at the end).
// Owned by the global state.

#include "game/player/states/CPlayerState_item.h"

class CPlayerState_ItemGoldCoinTransform : public CPlayerState_item {
public:
    // CPlayerState
    /** "time" (0 when absent) and "multipleNum" as an integer (1 when absent); the coins turn
     *  (1006 with "changeType" 1); "item1.ogg". */
    bool enterState(USER_EVENTDATA e) override;
    /** The coins turn back (1006 with "changeType" 0). */
    void exitState() override;
    /** Counts down, then "goldCoinTranEnd". */
    bool stateTick(float dt) override;
    /** "getTheGoldCoin": the coin counts multiple times its coins; consumed. */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;

    // CPlayerState_item
    GAME_ITEM_TYPE getItemType() const override { return GIT_GOLDCOIN_TRAN; }

    float getRemaining() const { return static_cast<float>(_remaining); }
    int getMultiple() const { return _multiple; }

private:
    double _remaining = 0.0; // seconds
    int _multiple = 1;
};
