#pragma once
// Sequence: runs its actions one after the other; its duration is the sum of theirs. Each
// child starts when the time line reaches it (so a "to" action captures its start then) and
// is finished with update(1) and stopped when the time line passes its end; instant children
// run exactly once, in order, when their moment is reached (also when an easing warps the
// time line). The last child keeps running until the sequence stops, so an easing that
// overshoots still moves it.
//
// The sequence retains its children and never clones them; a child's call-back that stops
// the sequence ends the pass at once (the children after it do not run).

#include "engine/action/ActionInterval.h"

#include <vector>

namespace vexa {

class Sequence : public ActionInterval {
public:
    /** The actions in order (retained, not copied). Null when the list is empty, holds a
     *  null action, or allocation fails. */
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    /** Copies of the children; null if any child cannot be copied. */
    Sequence* clone() const override;
    /** The reversed children in reverse order; null if any child has no reverse. */
    Sequence* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    const std::vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    /** Brings the time line to time seconds (atEnd: exactly the end). */
    void advanceTo(double time, bool atEnd);

    std::vector<FiniteTimeAction*> _actions; // retained, never null
    std::vector<double> _starts;             // start time of each child, seconds
    double _total = 0.0;                     // sum of the durations, seconds
    std::size_t _current = 0;                // first child not finished yet
    bool _currentStarted = false;
};

} // namespace vexa
