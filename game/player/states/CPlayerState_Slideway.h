#pragma once
// CPlayerState_Slideway: the ride along a curved chute (CBlock_slideway). Entered by the chute's
// offer (event 2010, "startSlideWay"), the player is pulled onto a circle of radius 140 about
// the chute's centre at 600 points per second and carried round it at the chute's turning
// speed, leaning along the way. When the chute lets go (event 2011, "outSlideWay") the ride
// hands the player an exit sprint (event 2012) along the lean, the longer the further it rode.
//
// Made once per run by the state system, which owns it. The chute is held by a weak handle: a
// chute that leaves the world during the ride lets the player go as if it had reached the end.

#include "game/map/terrain/CBlock_slideway.h"
#include "game/player/states/CPlayerState.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/base/Vec2.h"

class CPlayerState_Slideway : public CPlayerState {
public:
    /** Radius of the ride about the chute's centre, points. */
    static constexpr float kRideRadius = 140.0f;
    /** Speed at which the player is pulled onto that radius, points per second. */
    static constexpr float kPullSpeed = 600.0f;
    /** Below this distance from the centre there is no direction to pull along. */
    static constexpr float kMinDistance = 1e-3f;

    static CPlayerState* create();
    /** The exit sprint's share of the chute's exit time after turning by degrees: |degrees| / 100
     *  held to 0.4 ... 1. */
    static float exitTimeFactor(float degrees);

    // CPlayerState
    /** Refused during a sprint other than a plain or a chute's one, and on the chute ridden now. */
    bool prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) override;
    /** "terrain_8.ogg", the ride's look; the chute of the event is kept. */
    bool enterState(USER_EVENTDATA e) override;
    /** The lean goes. */
    void exitState() override;
    /** One step of the pull and the turn (see the banner). */
    bool stateTick(float dt) override;
    PLAYER_STATE getStateType() const override { return PS_SLIDE_WAY; }
    /** "outSlideWay" of this chute (or with none held): the exit sprint; its answer. */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;

    /** Degrees turned about the centre since the ride began. */
    float getTurnedAngle() const { return _turnedAngle; }
    /** The chute ridden, or null (none, or it left the world). */
    CBlock_slideway* getSlideway() const { return _slideway.get(); }

private:
    /** Hands the player event 2012 with the exit sprint; its answer. */
    bool leave();

    CWorldObjectHandle<CBlock_slideway> _slideway;
    const void* _slidewayId = nullptr; // the chute's address, compared only (never followed)
    float _turnedAngle = 0.0f;         // degrees
    // The chute's figures, read on entry (the ride ends with them also if the chute goes).
    float _rotateSpeed = 0.0f; // degrees per second
    float _outSpeed = 0.0f;    // points per second
    float _outTime = 0.0f;     // seconds
    bool _reversed = false;
};
