/*
 * Turns frame times into progress for timed actions: step() adds dt to _elapsed, and update()
 * receives the resulting fraction. DelayTime reuses this timing with an update that does nothing.
 */
#include "engine/action/ActionInterval.h"

#include "engine/action/ActionCreate.h"

#include <algorithm>
#include <new>

namespace vexa {

using actiondetail::autoreleasedWithDuration;

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration); // also turns NaN into 0: the comparison inside fails for NaN
    _elapsed = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
}

double ActionInterval::progress() const {
    // Must come before the division: with a duration of 0 the end counts as reached at once, so 0
    // / 0 is never computed. It also makes the last value exactly 1.0.
    if (reachedEnd()) return 1.0;
    return std::clamp(_elapsed / static_cast<double>(_duration), 0.0, 1.0);
}

void ActionInterval::step(float dt) {
    _elapsed += static_cast<double>(dt);
    update(static_cast<float>(progress()));
}

bool ActionInterval::isDone() const {
    return reachedEnd();
}

// ---- DelayTime ----------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return autoreleasedWithDuration(new (std::nothrow) DelayTime(), duration);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

} // namespace vexa
