#pragma once
// CPlayerState_ItemTimeFreeze: the time freeze's sub-state ("timeFreeze"). For its time the
// world's clock and the monsters stand still: it posts event 1005 with "open" true and
// "objectType" 64 when it starts and with "open" false when it ends. Owned by the global state.

#include "game/player/states/CPlayerState_item.h"

class CPlayerState_ItemTimeFreeze : public CPlayerState_item {
public:
    /** Its name in the global state's list. */
    static constexpr const char* kSubStateName = "timeFreeze";

    // CPlayerState
    /** "time" (0 when absent); 1005 "open"; "item7.ogg". */
    bool enterState(USER_EVENTDATA e) override;
    /** 1005 closed; the sound stops. */
    void exitState() override;
    /** Counts down, then "TimeFreezeEnd". */
    bool stateTick(float dt) override;

    // CPlayerState_item
    GAME_ITEM_TYPE getItemType() const override { return GIT_TIMEFREEZE; }

    float getRemaining() const { return static_cast<float>(_remaining); }
    /** The time it was (re-)entered with, seconds. */
    float getDuration() const { return _duration; }

private:
    double _remaining = 0.0; // seconds
    float _duration = 0.0f;  // seconds
    unsigned int _sound = 0; // "item7.ogg", 0 when none
};
