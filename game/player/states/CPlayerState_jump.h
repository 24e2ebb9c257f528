#pragma once
// CPlayerState_jump: the rise after a bounce, "go" or letting go of a rope. The player moves up
// by the role's jump height (times the bounce's strength when the event carries one) at the
// role's jump speed, eased out, hangs for 0.1 s and then falls ("jumpEnd"). The whole move is
// one action tagged kActionTag on the render node, at the player's time speed: a time speed
// change alters the rest of the rise at once. While rising the player may double-jump.
//
// Made once per run by the state system, which owns it; the guide-shown flag therefore lasts
// the run.

#include "game/player/states/CPlayerState.h"

class CPlayerState_jump : public CPlayerState {
public:
    /** Tag of the jump's action on the render node. */
    static constexpr int kActionTag = 100991;
    /** Seconds the player hangs at the top before it falls. */
    static constexpr float kHangTime = 0.1f;

    static CPlayerState* create();

    // CPlayerState
    /** The jump animation and sound, and the rise: the role's "jumpHeight" at "jumpSpeed",
     *  scaled by a float the event carries. */
    bool enterState(USER_EVENTDATA e) override;
    /** The tutorial's double-jump lesson after the first jump of guide step 3; the rise stops. */
    void exitState() override;
    PLAYER_STATE getStateType() const override { return PS_JUMP; }
    /** "Event_timeSpeedChange" retimes the rise (consumed). */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;

    /** The height of the rise this entry started (world pixels) and its duration (seconds,
     *  without the hang). */
    float getRiseHeight() const { return _riseHeight; }
    float getRiseTime() const { return _riseTime; }
    bool isGuideShown() const { return _guideShown; }

private:
    /** Pauses the world and opens the double-jump lesson (guide type 3). */
    void showJumpGuide();

    bool _guideShown = false; // the double-jump lesson was shown in this run
    float _riseHeight = 0.0f;
    float _riseTime = 0.0f;
};
