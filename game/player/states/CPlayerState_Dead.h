#pragma once
// CPlayerState_Dead: the player is dead. Its body leaves the physics, the hit animation plays
// once and only then does the body fall (as a drop does) while the dead animation loops; the
// run's verdict sees the state through the player's isDead(). Only a revive ("resurgence")
// leaves it, and gives the body back to the physics.
//
// Made once per run by the state system, which owns it.

#include "game/player/states/CPlayerState_Drop.h"

class CPlayerState_Dead : public CPlayerState_Drop {
public:
    static CPlayerState* create();

    // CPlayerState
    /** Held, physics off; "gethit" once (its end lets the fall go), then "dead" looping. */
    bool enterState(USER_EVENTDATA e) override;
    /** Physics on again. */
    void exitState() override;
    PLAYER_STATE getStateType() const override { return PS_DEAD; }

private:
    int _hitSerial = 0; // which entry's "gethit" may let the fall go (an older one's end may arrive late)
};
