/*
 * Wraps one action and forwards start, stop and the done test to it, changing only the step: a dt
 * of 0.1 at rate 2 moves the inner action by 0.2. Copies and reversed actions wrap a new inner
 * action and take over the rate in force at that moment.
 */
#include "engine/action/Speed.h"

#include <new>

namespace vexa {

Speed* Speed::create(Action* action, float speed) {
    if (!action) return nullptr;
    Speed* s = new (std::nothrow) Speed();
    if (!s) return nullptr;
    s->_inner = action;
    action->retain();
    s->setSpeed(speed);
    s->autorelease();
    return s;
}

Speed::~Speed() {
    safeRelease(_inner);
}

Speed* Speed::clone() const {
    Action* c = _inner->clone();
    return c ? create(c, _speed) : nullptr;
}

Speed* Speed::reverse() const {
    Action* r = _inner->reverse();
    return r ? create(r, _speed) : nullptr;
}

// The comparison is false for NaN as well, which is how NaN ends up as 0.
void Speed::setSpeed(float speed) {
    // A negative rate would run the inner time line backwards, which no action supports.
    _speed = speed > 0.0f ? speed : 0.0f;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    _inner->step(dt * _speed);
}

bool Speed::isDone() const {
    return _inner->isDone();
}

} // namespace vexa
