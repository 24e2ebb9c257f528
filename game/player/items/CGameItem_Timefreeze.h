#pragma once
// CGameItem_Timefreeze: the time freeze. Used on the player it starts the time-freeze sub-state
// ("startTimeFreeze"): the run's clock and the monsters stand still for its time. Item boxes
// hand it out, and the HUD's item button makes one from the stock. Its uses are not counted.

#include "game/player/items/CGameItem.h"

class CGameItem_Timefreeze : public CGameItem {
public:
    /** An autoreleased time freeze of time seconds (10 from an item box or the HUD), not
     *  initialised; null when the allocation failed. */
    static CGameItem_Timefreeze* create(float time);

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_TIMEFREEZE; }
    /** No owner: "itemCon"'s "Item_TimeFreeze_time"; the player: its role's; others keep it. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** "startTimeFreeze" with {"time"}. */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    /** Seconds. */
    virtual float getTime() const { return _time; }
    virtual void setTime(float t) { _time = t; }

protected:
    CGameItem_Timefreeze() = default;

    float _time = 0.0f; // seconds
};
