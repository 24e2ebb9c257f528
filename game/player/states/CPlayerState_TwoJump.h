#pragma once
// CPlayerState_TwoJump: the jump in the air after a tap (or Space). It takes one air jump of
// the player's budget (refused when none is left: the state the player was in goes on), rises
// by the role's double-jump height at its double-jump speed with no easing, and then falls
// ("jumpEnd"). The double-jump trail follows the player meanwhile.
//
// Made once per run by the state system, which owns it.

#include "game/player/states/CPlayerState.h"

class CPlayerState_TwoJump : public CPlayerState {
public:
    /** Tag of the double jump's action on the render node. */
    static constexpr int kActionTag = 100992;
    /** Manifestation score of a double jump for role type 1. */
    static constexpr int kRoleOneScore = 5;

    static CPlayerState* create();

    // CPlayerState
    /** Refused when the player has no air jump left. */
    bool prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) override;
    bool enterState(USER_EVENTDATA e) override;
    /** The trail closes, the rise stops. */
    void exitState() override;
    PLAYER_STATE getStateType() const override { return PS_TWO_JUMP; }
    /** "Event_timeSpeedChange" retimes the rise (consumed). */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;
};
