#pragma once
// CGameItem_GoldCoinTran: the gold-coin transform. Used on the player it starts the transform
// sub-state ("startGoldCoinTran"): the coins take their transformed look and every coin picked
// up counts its multiple. An item box hands out one of 10 s at twice the coins.

#include "game/player/items/CGameItem.h"

class CGameItem_GoldCoinTran : public CGameItem {
public:
    /** An autoreleased transform, not initialised; null when the allocation failed. The item
     *  box's is (10 s, multiple 2). */
    static CGameItem_GoldCoinTran* create(float time, float multipleNum);

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_GOLDCOIN_TRAN; }
    /** No owner: "itemCon"'s "Item_CoinTran_time" and "Item_CoinTran_multiple" (an integer);
     *  the player: its role's; others keep them. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** Counts the use, then "startGoldCoinTran" with {"time", "multipleNum"}; the player's own
     *  transform time replaces the time when it is positive and the use is not inner. */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    /** Seconds. */
    virtual float getTime() const { return _time; }
    virtual void setTime(float t) { _time = t; }
    /** What each coin picked up counts. */
    virtual float getMultipleNum() const { return _multipleNum; }
    virtual void setMultipleNum(float m) { _multipleNum = m; }

protected:
    CGameItem_GoldCoinTran() = default;

    float _time = 0.0f; // seconds
    float _multipleNum = 1.0f;
};
