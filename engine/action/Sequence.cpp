/*
 * Runs child actions one after another on a single time line. Initialisation records where each
 * child starts; step and update then turn their input into a time on that line, and advanceTo
 * starts, finishes and stops children until it reaches the one that time falls in. Only one child
 * is in progress at a time, marked by _current and _currentStarted, and finished children are not
 * revisited when time runs backwards.
 */
#include "engine/action/Sequence.h"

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

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    Sequence* s = new (std::nothrow) Sequence();
    return autoreleased(s, s && s->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    // _actions is filled only after this succeeds, so a destructor run after a failure finds an
    // empty list and releases nothing it does not hold.
    if (!retainEach(actions)) return false;
    _actions = actions;
    _starts.reserve(actions.size());
    _total = 0.0;
    for (FiniteTimeAction* a : _actions) {
        // Children of 1, 0 and 2 seconds get the starts 0, 1 and 1, and a total of 3.
        _starts.push_back(_total);
        _total += static_cast<double>(a->getDuration());
    }
    return initWithDuration(static_cast<float>(_total));
}

Sequence::~Sequence() {
    releaseEach(_actions);
}

Sequence* Sequence::clone() const {
    return create(cloneEach(_actions)); // an empty list gives null
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed = reverseEach(_actions);
    std::reverse(reversed.begin(), reversed.end());
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here; the first one starts in the first advanceTo.
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Only the child in progress needs stopping: earlier ones were stopped as they finished, later
    // ones have not started.
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    // Driven directly: use the exact elapsed time rather than a float fraction of it.
    _elapsed += static_cast<double>(dt);
    if (reachedEnd())
        advanceTo(_total, true);
    else
        advanceTo(_elapsed, false);
}

void Sequence::update(float t) {
    if (t == 1.0f)
        advanceTo(_total, true);
    else
        advanceTo(static_cast<double>(t) * _total, false);
}

void Sequence::advanceTo(double time, bool atEnd) {
    const unsigned int serial = getRunSerial();
    const std::size_t n = _actions.size();
    while (_current < n) {
        FiniteTimeAction* a = _actions[_current];
        const double start = _starts[_current];
        const double duration = static_cast<double>(a->getDuration());
        const double end = start + duration;
        const bool last = _current + 1 == n;
        const bool reached = atEnd || time + TIME_EPSILON >= end;
        if (!_currentStarted) {
            // The first child also takes times before 0 (an easing that swings back).
            if (!atEnd && _current != 0 && time + TIME_EPSILON < start) return;
            // Set first, so a stop made while the child is starting still reaches it.
            _currentStarted = true;
            a->startWithTarget(_target);
            if (getRunSerial() != serial) return;
        }
        // With children of 1, 0 and 2 seconds, a single jump to time 2 finishes the first, starts
        // and finishes the instant one, and gives the third (2 - 1) / 2 = 0.5. The last child,
        // unless it is instant, is left running so that an overshooting easing can pass its end
        // and come back.
        if (duration <= 0.0 || (reached && !last)) {
            a->update(1.0f);
            if (getRunSerial() != serial) return; // a call-back stopped or restarted us
            a->stop();
            _currentStarted = false;
            ++_current;
            continue;
        }
        // A child that starts on this very step (its predecessor just ended) gets exactly 0,
        // not the rounding left over from the accumulated time.
        double local = std::fabs(time - start) <= TIME_EPSILON ? 0.0 : (time - start) / duration;
        if (atEnd || (reached && std::fabs(time - end) <= TIME_EPSILON)) local = 1.0;
        a->update(static_cast<float>(local));
        return;
    }
}

} // namespace vexa
