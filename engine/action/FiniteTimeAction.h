#pragma once
// FiniteTimeAction: an action with a known duration (seconds), the kind that sequences,
// spawns, repeats and easings are built from. Instant actions have duration 0; interval
// actions (ActionInterval) run for their duration. Open-ended actions (Speed,
// RepeatForever, the game's own chasing actions) derive from Action instead.

#include "engine/action/Action.h"

namespace vexa {

class FiniteTimeAction : public Action {
public:
    /** Seconds, never negative. */
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration > 0.0f ? duration : 0.0f; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;
    float _duration = 0.0f; // seconds, >= 0
};

} // namespace vexa
