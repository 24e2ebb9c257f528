#pragma once
// CPlayerState_Sprint: a straight, fast flight that ends in a fall ("sprintEnd"): off a spring,
// out of a slide way, from the sprint item, a revive, a new endless stage or the start. The
// event's map gives "speed" (pixels per second), "time" (seconds), "rotateDeg" (degrees
// clockwise from straight up) and "sprintType" (SPRINT_TYPE); without a map the player makes a
// plain jump's rise (type 0). The sprint type picks the effect and the sound and decides
// whether a hurt gets through (not during the item, small and super sprints), and a small or
// super start sprint cannot be cut short by another sprint.
//
// Made once per run by the state system, which owns it.

#include "game/player/SPRINT_TYPE.h"
#include "game/player/states/CPlayerState.h"

#include "engine/base/Vec2.h"

class CPlayerState_Sprint : public CPlayerState {
public:
    /** Tag of the sprint's action on the render node. */
    static constexpr int kActionTag = 100993;
    /** Tag of the inner node's own action, stopped when a sprint starts. */
    static constexpr int kInsideActionTag = 1983;

    static CPlayerState* create();

    // CPlayerState
    /** Refused while a small or super start sprint runs. */
    bool prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) override;
    bool enterState(USER_EVENTDATA e) override;
    /** The move stops, the turn and the effect go, the sound stops. */
    void exitState() override;
    PLAYER_STATE getStateType() const override { return PS_SPRINT; }
    /** "Event_timeSpeedChange" retimes the move; "playerHurt" is swallowed by the item, small
     *  and super sprints. */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;

    /** The running sprint's type, SPRINT_NONE outside a sprint. */
    SPRINT_TYPE getSprintType() const { return _sprintType; }
    /** The move of the running sprint (world pixels) and its duration (seconds). */
    const vexa::Vec2& getMove() const { return _move; }
    float getDuration() const { return _duration; }

private:
    float _savedRotation = 0.0f; // the render node's rotation when the sprint began
    SPRINT_TYPE _sprintType = SPRINT_NONE;
    unsigned int _soundId = 0; // the small and super sprints' sound, 0 when none
    vexa::Vec2 _move;
    float _duration = 0.0f;
};
