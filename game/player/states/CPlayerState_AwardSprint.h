#pragma once
// CPlayerState_AwardSprint: the award levels' (and the endless award stages') flight: straight
// up at 800 pixels per second, whatever the world's time speed, with the super sprint's
// effect. It has no end of its own: the next event that admits it (a layer changer, a new
// endless stage, an item sprint, death) takes the player on.
//
// Made once per run by the state system, which owns it.

#include "game/player/states/CPlayerState.h"

#include "engine/base/Vec2.h"

class CPlayerState_AwardSprint : public CPlayerState {
public:
    /** The flight's speed, world pixels per second. */
    static constexpr float kSpeed = 800.0f;

    static CPlayerState* create();

    // CPlayerState
    /** Refused outside award levels and the endless world. */
    bool prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) override;
    bool enterState(USER_EVENTDATA e) override;
    void exitState() override;
    /** position += velocity x dt. */
    bool stateTick(float dt) override;
    PLAYER_STATE getStateType() const override { return PS_AWARD_SPRINT; }

    const vexa::Vec2& getVelocity() const { return _velocity; }

private:
    vexa::Vec2 _velocity; // world pixels per second
};
