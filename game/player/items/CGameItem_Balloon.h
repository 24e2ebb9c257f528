#pragma once
// CGameItem_Balloon: the balloon. Used on the player it asks for the balloon ride
// ("startBalloonMove"), a slow float upwards; the movement state machine decides whether the
// player may take it now. Its uses are not counted. The time it sends (5 s from an item box) is
// the item's own; the ride itself keeps its fixed length.

#include "game/player/items/CGameItem.h"

class CGameItem_Balloon : public CGameItem {
public:
    /** An autoreleased balloon of time seconds, not initialised; null when the allocation
     *  failed. */
    static CGameItem_Balloon* create(float time);

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_BALLOON; }
    /** No owner: "itemCon"'s "Item_Balloon_time"; the player: its role's; others keep it. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** "startBalloonMove" with {"time"} (the player has no time of its own for balloons). */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    /** Seconds. */
    virtual float getTime() const { return _time; }
    virtual void setTime(float t) { _time = t; }

protected:
    CGameItem_Balloon() = default;

    float _time = 0.0f; // seconds
};
