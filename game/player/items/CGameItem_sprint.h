#pragma once
// CGameItem_sprint: the sprint power-up. Used on the player it asks for a sprint ("itemSprint"),
// a straight flight up that protects the player; the movement state machine decides whether
// the player may sprint now. An item box hands out one of 1.5 s at 1000 points a second; the
// fly shoe carries a small sprint of its own.

#include "game/player/SPRINT_TYPE.h"
#include "game/player/items/CGameItem.h"

class CGameItem_sprint : public CGameItem {
public:
    /** An autoreleased sprint with the item box's values (1000 points a second, 1.5 s, type 1),
     *  not initialised; null when the allocation failed. */
    static CGameItem_sprint* create();
    /** create(), then initItemParm(owner); null when either fails. */
    static CGameItem_sprint* createItem(CGameWorldObject* owner);

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_SPRINT; }
    /** No owner: "itemCon"'s "Item_Sprint_time" and "Item_Sprint_speed" (an integer); the
     *  player: its role's; others keep them. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** Counts the use, then "itemSprint" with {"time", "speed", "sprintType"}. */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    /** Points per second. */
    virtual float getspeed() const { return _speed; }
    virtual void setspeed(float s) { _speed = s; }
    /** Seconds. */
    virtual float gettime() const { return _time; }
    virtual void settime(float t) { _time = t; }
    virtual SPRINT_TYPE getsprintType() const { return _sprintType; }
    virtual void setsprintType(SPRINT_TYPE t) { _sprintType = t; }

protected:
    CGameItem_sprint() = default;

    float _speed = 1000.0f; // points per second
    float _time = 1.5f;     // seconds
    SPRINT_TYPE _sprintType = SPRINT_ITEM;
};
