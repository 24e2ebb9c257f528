#pragma once
// CPlayerState_balloon: the balloon ride ("startBalloonMove" from the balloon power-up). The
// player rises at 300 points per second for 5 s under a balloon on a line (the sprite
// "balloonLine" on the render node, the armature "item5" at its top), steering as usual; then
// the balloon is let go: the line moves to the player's parent and floats off while the balloon
// plays "state_2" (it removes the line when that ends), and the player falls ("endBalloonMove").
// The item's "time" is not read: every ride lasts 5 s.
//
// Made once per run by the state system, which owns it.

#include "game/player/states/CPlayerState.h"

#include "engine/base/Ref.h"

namespace vexa {
class Armature;
class Node;
} // namespace vexa

class CPlayerState_balloon : public CPlayerState {
public:
    static constexpr float kRiseSpeed = 300.0f; // points per second
    static constexpr float kRideTime = 5.0f;    // seconds
    static constexpr const char* kLineName = "balloonLine";

    enum PHASE : int {
        PHASE_NONE = 0,   // not riding
        PHASE_RISING = 1, // under the balloon
        PHASE_LET_GO = 2, // the balloon floats off
    };

    static CPlayerState* create();

    // CPlayerState
    /** The line, the balloon, the looping sound and the look; 5 s of rise. */
    bool enterState(USER_EVENTDATA e) override;
    /** The line goes if it is still on the player; the looping sound stops. */
    void exitState() override;
    /** The rise, then the let-go (see the banner). */
    bool stateTick(float dt) override;
    PLAYER_STATE getStateType() const override { return PS_BALLOON; }

    float getRemaining() const { return _remaining; }
    PHASE getPhase() const { return _phase; }
    /** The balloon's armature, null without its file or after the ride. */
    vexa::Armature* getBalloon() const { return _balloon.get(); }

private:
    void letGo();
    void stopLoopSound();

    float _riseSpeed = 0.0f; // points per second
    float _remaining = 0.0f; // seconds
    double _elapsed = 0.0;   // seconds since the ride began
    PHASE _phase = PHASE_NONE;
    vexa::RefPtr<vexa::Armature> _balloon; // on the line; held for the ride
    unsigned int _soundId = 0;             // the looping sound, 0 when none
};
