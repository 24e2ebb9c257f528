#pragma once
// Spawn: runs its actions at the same time, all started together; its duration is the
// longest of theirs. A shorter child is finished with update(1) and stopped when the time
// line passes its end; the longest ones run until the spawn stops (so an easing that
// overshoots still moves them). The spawn retains its children and never clones them; a
// child's call-back that stops the spawn ends the pass at once.

#include "engine/action/ActionInterval.h"

#include <vector>

namespace vexa {

class Spawn : public ActionInterval {
public:
    /** The actions (retained, not copied). Null when the list is empty, holds a null action,
     *  or allocation fails. */
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    /** Copies of the children; null if any child cannot be copied. */
    Spawn* clone() const override;
    /** The reversed children; null if any child has no reverse. */
    Spawn* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    const std::vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    Spawn() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void advanceTo(double time, bool atEnd);

    std::vector<FiniteTimeAction*> _actions; // retained, never null
    std::vector<bool> _running;              // started and not yet finished, per child
    double _longest = 0.0;                   // seconds
};

} // namespace vexa
