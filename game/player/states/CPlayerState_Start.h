#pragma once
// CPlayerState_Start: the three-second countdown at the start of a run. The player stands on
// its first ledge under the physics world's gravity (the only time its body is simulated) and
// may be steered; each second the countdown posts event 1014 with this state, which the HUD
// shows. At 0 the run begins with exactly one of: the award sprint (award levels), a start
// sprint taken from the item stock (endless runs), the dashing role's sprint, or "go" (a jump).
// From its exit on, the character moves only by actions and the horizontal control.
//
// Made once per run by the state system (PlayerStateKinds.h), which owns it.

#include "game/player/states/CPlayerState.h"

class CPlayerState_Start : public CPlayerState {
public:
    /** Seconds counted down. */
    static constexpr int kCountdownSeconds = 3;

    /** A new start state (null when the allocation failed); the caller owns it. */
    static CPlayerState* create();

    // CPlayerState
    /** Gravity on, the countdown from 3, the start value from the event's data (0 without),
     *  then event 1014. */
    bool enterState(USER_EVENTDATA e) override;
    /** Gravity off, forces, moment and velocities 0. */
    void exitState() override;
    /** The "move" animation once the player moved; one second off the countdown per second,
     *  and the run's beginning at 0. */
    bool stateTick(float dt) override;
    PLAYER_STATE getStateType() const override { return PS_START; }

    /** Seconds left (3, 2, 1, 0). */
    int getCountdown() const { return _countdown; }
    /** How the HUD shows the countdown: 0 ready/go pictures, 1 numbers. */
    int getStartValue() const { return _startValue; }

private:
    /** The countdown reached 0: start the run the way this run starts. */
    void beginRun();

    int _countdown = kCountdownSeconds; // seconds left
    float _accumulator = 0.0f;          // seconds since the last second was counted
    int _startValue = 0;                // 0 ready/go, 1 numbers
};
