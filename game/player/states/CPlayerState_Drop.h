#pragma once
// CPlayerState_Drop: the fall. The player comes down at the role's start speed, faster by the
// role's addition every second (both signed, world pixels per second and per second squared),
// the position advanced once per tick at the current speed and the player's time speed. A fall
// ends only by an event: a bounce, a spring, a double jump, a terrain block or death (also by
// falling out of the screen, which the global state notices).
//
// Made once per run by the state system, which owns it. The dead state is a fall that holds
// still until the hit animation has played (CPlayerState_Dead).

#include "game/player/states/CPlayerState.h"

class CPlayerState_Drop : public CPlayerState {
public:
    static CPlayerState* create();

    // CPlayerState
    /** Fall time 0, not held; the fall animation ("convertLayer2drop" after a layer change). */
    bool enterState(USER_EVENTDATA e) override;
    /** Unless held: one tick of the fall. */
    bool stateTick(float dt) override;
    PLAYER_STATE getStateType() const override { return PS_DROP; }

    /** Seconds fallen since the fall began (or since the hold was let go). */
    float getFallTime() const { return _fallTime; }
    /** The fall speed now, world pixels per second (negative: down), time speed not applied. */
    float getFallSpeed() const;
    /** True while the fall waits (the dead state's hit animation). */
    bool isHeld() const { return _hold; }

protected:
    float _fallTime = 0.0f; // seconds
    bool _hold = false;     // the fall waits while set
};
