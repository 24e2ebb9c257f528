#pragma once
// CPlayerState_changeEndlessStage: the pause between two endless stages. The endless world asks
// for it when the player reaches the top of a stage; entering posts event 1037, on which the HUD
// shows the stage banner and later posts 1036, after which the world builds the next stage and
// launches the player with "newStageStart" (a sprint). Meanwhile the player hangs where it is,
// without horizontal control (the global state's rule).
//
// Made once per run by the state system, which owns it.

#include "game/player/states/CPlayerState.h"

class CPlayerState_changeEndlessStage : public CPlayerState {
public:
    static CPlayerState* create();

    // CPlayerState
    /** Posts 1037 (class UEC_GAME) after the base's 902. */
    bool enterState(USER_EVENTDATA e) override;
    PLAYER_STATE getStateType() const override { return PS_CHANGE_ENDLESS_STAGE; }
};
