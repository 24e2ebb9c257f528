#pragma once
// CGameItem_Magnet: the magnet power-up. Used on the player it starts the magnet sub-state
// ("startMagnet"), which pulls the coins around the player to it for its time. An item box
// hands out one with its arm effect shown and 6 s; the fly shoe carries one without the arm.

#include "game/player/items/CGameItem.h"

class CGameItem_Magnet : public CGameItem {
public:
    /** An autoreleased magnet with the item box's values (arm shown, 6 s), not initialised;
     *  null when the allocation failed. */
    static CGameItem_Magnet* create();
    /** create(), then initItemParm(owner); null when either fails. */
    static CGameItem_Magnet* createItem(CGameWorldObject* owner);

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_MAGNET; }
    /** No owner: "itemCon"'s "Item_Magent_time"; the player: its role's; others keep it. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** Counts the use, then "startMagnet" with {"magnetTime", "showArm"}; the player's own
     *  magnet time replaces the time when it is positive and the use is not inner. */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    virtual bool getShowArm() const { return _showArm; }
    virtual void setShowArm(bool b) { _showArm = b; }
    /** Seconds. */
    virtual float getTime() const { return _time; }
    virtual void setTime(float t) { _time = t; }

protected:
    CGameItem_Magnet() = default;

    bool _showArm = true;
    float _time = 6.0f; // seconds
};
