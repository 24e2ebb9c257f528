#pragma once
// ActionInterval: an action that runs for a duration. Each step adds dt to the elapsed time
// (kept in double) and calls update(t) with t = elapsed / duration; an elapsed time within
// TIME_EPSILON of the duration counts as the end, and that last step passes exactly 1.0.
// With the fixed 1/30 s frame a 1 s action therefore ends on its 30th step, and a
// zero-duration action ends on its first step with update(1.0).
//
// This header also holds DelayTime, the interval that changes nothing (grouped here because
// it is the interval base and nothing more).
//
// Subclassing: override startWithTarget (call the base first) to capture the start state and
// update(t) to apply progress t; override clone()/reverse() to return your own type or null.

#include "engine/action/FiniteTimeAction.h"

namespace vexa {

class ActionInterval : public FiniteTimeAction {
public:
    /** Elapsed times within this many seconds of the duration count as reached. */
    static constexpr double TIME_EPSILON = 1e-6;

    /** Sets the duration (negative or NaN becomes 0). Always true. */
    bool initWithDuration(float duration);

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

    /** Base start: elapsed time back to 0. */
    void startWithTarget(Node* target) override;
    /** Adds dt to the elapsed time and calls update with the progress (1.0 at the end). */
    void step(float dt) override;
    /** True once the elapsed time reached the duration. */
    bool isDone() const override;

    /** Seconds since the start, as accumulated by step. */
    double getElapsed() const { return _elapsed; }

protected:
    ActionInterval() = default;
    /** Progress for the current elapsed time: in [0, 1], exactly 1 at the end. */
    double progress() const;
    /** True when elapsed has reached the duration (within TIME_EPSILON). */
    bool reachedEnd() const { return _elapsed + TIME_EPSILON >= static_cast<double>(_duration); }

    double _elapsed = 0.0; // seconds since startWithTarget
};

/** Waits for its duration. */
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override { (void)t; }

protected:
    DelayTime() = default;
};

} // namespace vexa
