#pragma once
// CGameItem_Shield: the shield power-up. Used on the player it starts the shield sub-state
// ("startShield"), which takes hits off the player's hit points until its hits or its time run
// out. An item box hands out one that lasts until it is hit once; role type 5 starts every run
// with one made from the global "itemCon" values.

#include "game/player/items/CGameItem.h"

class CGameItem_Shield : public CGameItem {
public:
    /** An autoreleased shield, not initialised; null when the allocation failed. The item box's
     *  is (the largest finite float, arm shown, 1 hit). */
    static CGameItem_Shield* create(float shieldTime, bool showArm, int shieldNum);

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_SHIELD; }
    /** No owner: "itemCon"'s "Item_Shield_time" and "Item_Shield_num"; the player: its role's;
     *  others keep them. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** Counts the use, then "startShield" with {"shieldTime", "shieldNum", "showArm"}. */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    virtual bool getShowArm() const { return _showArm; }
    virtual void setShowArm(bool b) { _showArm = b; }
    /** Seconds. */
    virtual float getShieldTime() const { return _shieldTime; }
    virtual void setShieldTime(float t) { _shieldTime = t; }
    /** Hits the shield takes. */
    virtual int getShieldNum() const { return _shieldNum; }
    virtual void setShieldNum(int n) { _shieldNum = n; }

protected:
    CGameItem_Shield() = default;

    bool _showArm = true;
    float _shieldTime = 0.0f; // seconds
    int _shieldNum = 0;       // hits
};
