#pragma once
// CPlayerState_HandShope: hanging on a swinging rope (CBlock_shakeRope, whose touch sends event
// 2020, "handTheRope", with itself as the sender). Every tick the player is put at the rope's
// grip and pushes the swing with the input's tilt; a tap (the double jump's "towJump") or a
// held Space lets go ("leaveRope"), which is a normal jump off the rope.
//
// Made once per run by the state system, which owns it. The rope is held by a weak handle: a
// rope that leaves the world lets the player go.

#include "game/map/terrain/CBlock_shakeRope.h"
#include "game/player/states/CPlayerState.h"
#include "game/world/CWorldObjectHandle.h"

class CPlayerState_HandShope : public CPlayerState {
public:
    static CPlayerState* create();

    // CPlayerState
    /** The event's sender is the rope (none when it is not one); the hanging look. */
    bool enterState(USER_EVENTDATA e) override;
    /** The rope swings free again and is forgotten. */
    void exitState() override;
    /** At the grip; Space held lets go, else the tilt pushes the rope. */
    bool stateTick(float dt) override;
    PLAYER_STATE getStateType() const override { return PS_HAND_ROPE; }
    /** "towJump" (a tap) lets go of the rope: the answer to "leaveRope". */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;

    /** The rope held, or null. */
    CBlock_shakeRope* getRope() const { return _rope.get(); }

private:
    bool leaveRope();

    CWorldObjectHandle<CBlock_shakeRope> _rope;
};
