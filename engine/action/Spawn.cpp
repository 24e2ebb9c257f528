/*
 * Plays several actions side by side on one time line. step and update turn their input into
 * seconds and hand it to advanceTo, which gives the children still marked in _running their own
 * progress. Children shorter than the longest are finished on the way. The run serial is compared
 * after calls into a child: a changed value means this run is over and the loop must leave.
 */
#include "engine/action/Spawn.h"

#include "engine/action/ActionCreate.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

using actiondetail::autoreleased;
using actiondetail::cloneEach;
using actiondetail::releaseEach;
using actiondetail::retainEach;
using actiondetail::reverseEach;

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    Spawn* s = new (std::nothrow) Spawn();
    return autoreleased(s, s && s->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (!retainEach(actions)) return false;
    // Filled only once retainEach has succeeded, so the destructor of a spawn that failed here
    // finds an empty list.
    _actions = actions;
    _running.assign(actions.size(), false);
    _longest = 0.0;
    for (FiniteTimeAction* a : _actions)
        _longest = std::max(_longest, static_cast<double>(a->getDuration()));
    return initWithDuration(static_cast<float>(_longest));
}

Spawn::~Spawn() {
    releaseEach(_actions);
}

Spawn* Spawn::clone() const {
    return create(cloneEach(_actions)); // an empty list gives null
}

Spawn* Spawn::reverse() const {
    return create(reverseEach(_actions));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned int serial = getRunSerial();
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        // Marked before the start call, so a stop() from inside that call reaches this child too.
        _running[i] = true;
        _actions[i]->startWithTarget(target);
        if (getRunSerial() != serial) return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (_running[i]) {
            _running[i] = false;
            _actions[i]->stop();
        }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    _elapsed += static_cast<double>(dt);
    if (reachedEnd())
        advanceTo(_longest, true);
    else
        advanceTo(_elapsed, false);
}

void Spawn::update(float t) {
    if (t == 1.0f)
        advanceTo(_longest, true);
    else
        advanceTo(static_cast<double>(t) * _longest, false);
}

void Spawn::advanceTo(double time, bool atEnd) {
    const unsigned int serial = getRunSerial();
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_running[i]) continue;
        FiniteTimeAction* a = _actions[i];
        const double duration = static_cast<double>(a->getDuration());
        const bool longest = duration + TIME_EPSILON >= _longest;
        // With a longest of 2, a child of 0.5 is finished here at time 0.6. A child of 0 seconds
        // also comes this way, which keeps the division below from a zero divisor.
        if (duration <= 0.0 || (!longest && (atEnd || time + TIME_EPSILON >= duration))) {
            a->update(1.0f);
            // The flag is still set during the update, so a stop() made there has stopped this
            // child already; going on would stop it twice.
            if (getRunSerial() != serial) return;
            _running[i] = false;
            a->stop();
            continue;
        }
        double local = std::fabs(time) <= TIME_EPSILON ? 0.0 : time / duration;
        if (atEnd || std::fabs(time - duration) <= TIME_EPSILON) local = 1.0;
        a->update(static_cast<float>(local));
        if (getRunSerial() != serial) return;
    }
}

} // namespace vexa
