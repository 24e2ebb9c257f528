#pragma once
// CPlayerState_ItemMagnet: the magnet item's sub-state ("magnet"). For its time it looks every
// 0.3 s for the coins of the player's layer in a 500 x 700 box around the player's body and
// pulls each one to the player (CBlock_goldCoin::attactBy); it shows the arm effect
// "effect_magnetArm" on the player when asked and hums "item2.ogg" while it runs. A second
// pick-up restarts its time from the new data. Owned by the global state.

#include "game/player/states/CPlayerState_item.h"

#include "engine/base/Size.h"

class CPlayerState_ItemMagnet : public CPlayerState_item {
public:
    static constexpr float kScanInterval = 0.3f; // seconds
    static constexpr float kDefaultTime = 30.0f; // seconds, when the data gives none
    static constexpr const char* kArmName = "effect_magnetArm";

    // CPlayerState
    /** "magnetTime" (30 when absent) and "showArm" (true when absent); the first tick scans. */
    bool enterState(USER_EVENTDATA e) override;
    /** The arm effect and the hum go. */
    void exitState() override;
    /** Counts down (then "magnetEnd"), and pulls coins every kScanInterval. */
    bool stateTick(float dt) override;

    // CPlayerState_item
    GAME_ITEM_TYPE getItemType() const override { return GIT_MAGNET; }

    /** Seconds left. */
    float getRemaining() const { return static_cast<float>(_remaining); }
    /** The box around the player's body in which coins are pulled, world units. */
    static vexa::Size getArea() { return vexa::Size(500.0f, 700.0f); }

private:
    /** Pulls every coin of the player's layer in the area. */
    void attractCoins();

    double _remaining = 0.0; // seconds
    double _scanTimer = 0.0; // seconds since the last scan
    unsigned int _sound = 0; // the hum's voice, 0 when none
};
