#pragma once
// CPlayerState_DeadSprint: the last flight of a lost endless run. The endless world sends it
// with {"time", "speed"} (and optionally "rotateDeg"): the player flies that far up, eased, with
// the small sprint's look and sound, cannot be hurt meanwhile, and ends dead ("deadSprintEnd").
//
// Made once per run by the state system, which owns it.

#include "game/player/states/CPlayerState.h"

#include "engine/base/Vec2.h"

class CPlayerState_DeadSprint : public CPlayerState {
public:
    /** Tag of the flight on the render node (the sprint's tag). */
    static constexpr int kActionTag = 100993;
    /** Tag of the inner node's own action, stopped when the flight starts. */
    static constexpr int kInsideActionTag = 1983;
    /** The sprint effect it shows (the small sprint's). */
    static constexpr int kEffectType = 2;

    static CPlayerState* create();

    // CPlayerState
    bool enterState(USER_EVENTDATA e) override;
    /** The flight stops, the turn, the effect and the sound go. */
    void exitState() override;
    PLAYER_STATE getStateType() const override { return PS_DEAD_SPRINT; }
    /** "playerHurt" is swallowed; "Event_timeSpeedChange" retimes the flight. */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;

    /** The move of the flight (world pixels) and its duration (seconds). */
    const vexa::Vec2& getMove() const { return _move; }
    float getDuration() const { return _duration; }

private:
    float _savedRotation = 0.0f; // the render node's rotation when the flight began
    unsigned int _soundId = 0;   // the flight's sound, 0 when none
    vexa::Vec2 _move;
    float _duration = 0.0f;
};
