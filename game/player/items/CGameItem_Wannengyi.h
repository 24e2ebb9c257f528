#pragma once
// CGameItem_Wannengyi: the all-purpose suit. Used on the player it starts the all-purpose
// sub-state ("startWannengyi"): a wide circle around the player disarms the field monsters it
// touches. Its uses are not counted. An item box hands out one of 6 s.

#include "game/player/items/CGameItem.h"

class CGameItem_Wannengyi : public CGameItem {
public:
    /** An autoreleased suit of time seconds, not initialised; null when the allocation failed. */
    static CGameItem_Wannengyi* create(float time);

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_WANNENGYI; }
    /** No owner: "itemCon"'s "Item_Wannengyi_time"; the player: its role's; others keep it. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** "startWannengyi" with {"time"}; the player's own all-purpose time replaces the time when
     *  it is positive and the use is not inner. */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    /** Seconds. */
    virtual float getTime() const { return _time; }
    virtual void setTime(float t) { _time = t; }

protected:
    CGameItem_Wannengyi() = default;

    float _time = 0.0f; // seconds
};
