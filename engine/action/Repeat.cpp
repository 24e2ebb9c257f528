/*
 * Plays an inner action over and over by starting, advancing and stopping it for each round. In
 * Repeat, step and update both turn their input into a time on the whole line and pass it to
 * advanceTo, which finishes as many rounds as that time covers. RepeatForever steps its inner
 * action directly and restarts it when done. Both compare the run serial after calling the inner
 * action, because a call-back may have stopped or restarted them.
 */
#include "engine/action/Repeat.h"

#include <cmath>
#include <new>

namespace vexa {

// ---- Repeat -------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    Repeat* r = new (std::nothrow) Repeat();
    if (!r) return nullptr;
    r->_inner = action;
    action->retain();
    r->_times = times;
    r->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    safeRelease(_inner);
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = _inner->clone();
    return c ? create(c, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _roundsDone = 0;
    _innerRunning = false;
    // With no rounds to play, the inner action is never started, and advanceTo's loop has nothing
    // to do.
    if (_times == 0) return;
    _innerRunning = true;
    _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_innerRunning) {
        // Cleared before the call, so a stop that comes back in from the inner action does not
        // stop it twice.
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    _elapsed += static_cast<double>(dt);
    const double total = static_cast<double>(_inner->getDuration()) * _times;
    if (reachedEnd())
        advanceTo(total, true);
    else
        advanceTo(_elapsed, false);
}

void Repeat::update(float t) {
    const double total = static_cast<double>(_inner->getDuration()) * _times;
    // Exactly 1 completes every round whatever the rounding; a value such as 1.1 is instead a time
    // past the end, which the last round extends.
    if (t == 1.0f)
        advanceTo(total, true);
    else
        advanceTo(static_cast<double>(t) * total, false);
}

void Repeat::advanceTo(double time, bool atEnd) {
    const unsigned int serial = getRunSerial();
    const double d = static_cast<double>(_inner->getDuration());
    while (_roundsDone < _times) {
        const bool lastRound = _roundsDone + 1 == _times;
        const double roundStart = d * _roundsDone;
        const double roundEnd = roundStart + d;
        const bool reached = atEnd || time + TIME_EPSILON >= roundEnd;
        if (!_innerRunning) {
            // Set before starting, so that a stop made from within the start still reaches the
            // inner action.
            _innerRunning = true;
            _inner->startWithTarget(_target);
            if (getRunSerial() != serial) return;
        }
        // One call may finish several rounds. With a 2 second action, 3 times, and time 5, the
        // rounds ending at 2 and 4 each get a final 1 and are stopped, then the third gets (5 - 4)
        // / 2 = 0.5. Rounds without duration all finish here, which also keeps the division below
        // from dividing by 0.
        if (d <= 0.0 || (reached && !lastRound)) {
            _inner->update(1.0f);
            if (getRunSerial() != serial) return;
            _innerRunning = false;
            _inner->stop();
            ++_roundsDone;
            continue;
        }
        // The last round stays running until the repeat stops (an overshooting easing).
        double local = std::fabs(time - roundStart) <= TIME_EPSILON ? 0.0 : (time - roundStart) / d;
        // Close to the end, the last round gets exactly 1. Clearly past it, the fraction stays
        // above 1: in the same example, time 6.5 gives 1.25.
        if (atEnd || (reached && std::fabs(time - roundEnd) <= TIME_EPSILON)) local = 1.0;
        _inner->update(static_cast<float>(local));
        return;
    }
}

// ---- RepeatForever ------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    RepeatForever* r = new (std::nothrow) RepeatForever();
    if (!r) return nullptr;
    r->_inner = action;
    action->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    safeRelease(_inner);
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _innerRunning = true;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    const unsigned int serial = getRunSerial();
    if (!_innerRunning) return;
    _inner->step(dt);
    if (getRunSerial() != serial) return;
    // A huge step (a fast Speed around a short round) may cover several rounds; the bound
    // keeps a pathological one from stalling the frame.
    for (int round = 0; round < 1024 && _inner->isDone(); ++round) {
        // Must be read before the restart begins a new elapsed time. For a 1 second round stepped
        // to 2.5, the overrun is 1.5; the next round takes that, is done too and hands on 0.5.
        const double overrun = _inner->getElapsed() - static_cast<double>(_inner->getDuration());
        _inner->stop();
        _inner->startWithTarget(_target);
        if (getRunSerial() != serial) return;
        if (_inner->getDuration() <= 0.0f) return; // an empty round runs once per frame
        _inner->step(static_cast<float>(overrun)); // may be slightly negative: reached early
        if (getRunSerial() != serial) return;
    }
}

} // namespace vexa
