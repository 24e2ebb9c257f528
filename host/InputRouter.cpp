/*
 * Each call packs its values into a lambda on the director's input queue, so listeners run when
 * that queue is drained and not inside the caller. One Touch object serves a whole contact, from
 * down to up or cancel, and takes each new position only when that event is dispatched. The
 * lambdas capture the router, so it must outlive the events still waiting to run.
 */
#include "host/InputRouter.h"

#include "engine/base/Director.h"
#include "engine/base/EventAcceleration.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"

namespace hoplahost {

using vexa::EventTouch;

InputRouter::~InputRouter() {
    vexa::safeRelease(_touch);
}

void InputRouter::queueTouch(int phase, const vexa::Vec2& p) {
    vexa::Touch* touch = _touch;
    if (!touch) return;
    touch->retain(); // held by the queued event until it is dispatched
    auto code = static_cast<EventTouch::EventCode>(phase);
    _director->queueInputEvent([this, touch, code, p] {
        // A BEGAN touch was created at p, so only later phases have to move it.
        if (code != EventTouch::EventCode::BEGAN) touch->moveTo(p);
        EventTouch ev(code, {touch});
        _director->getEventDispatcher()->dispatchEvent(&ev);
        touch->release();
    });
}

void InputRouter::touchDown(const vexa::Vec2& p) {
    if (_touch) touchUp(_touch->getLocation());
    _touch = vexa::Touch::create(0, p);
    if (!_touch) return;
    _touch->retain();
    queueTouch(static_cast<int>(EventTouch::EventCode::BEGAN), p);
}

void InputRouter::touchMove(const vexa::Vec2& p) {
    if (_touch) queueTouch(static_cast<int>(EventTouch::EventCode::MOVED), p);
}

void InputRouter::touchUp(const vexa::Vec2& p) {
    if (!_touch) return;
    queueTouch(static_cast<int>(EventTouch::EventCode::ENDED), p);
    // The queued ENDED event holds its own reference, so the router can give up its one before the
    // dispatch.
    vexa::safeRelease(_touch);
}

void InputRouter::touchCancel() {
    if (!_touch) return;
    queueTouch(static_cast<int>(EventTouch::EventCode::CANCELLED), _touch->getLocation());
    vexa::safeRelease(_touch);
}

void InputRouter::keyDown(vexa::EventKeyboard::KeyCode code) {
    _director->queueInputEvent([this, code] {
        vexa::EventKeyboard ev(code, true);
        _director->getEventDispatcher()->dispatchEvent(&ev);
    });
}

void InputRouter::keyUp(vexa::EventKeyboard::KeyCode code) {
    _director->queueInputEvent([this, code] {
        vexa::EventKeyboard ev(code, false);
        _director->getEventDispatcher()->dispatchEvent(&ev);
    });
}

void InputRouter::tilt(double x, double y) {
    // Readings are stamped by counting animation intervals, not by a clock, so a script gives the
    // same times on every run: at 1/30 s the third reading is stamped 0.1.
    _time += _director->getAnimationInterval();
    vexa::Acceleration acc{x, y, 0.0, _time};
    _director->queueInputEvent([this, acc] {
        vexa::EventAcceleration ev(acc);
        _director->getEventDispatcher()->dispatchEvent(&ev);
    });
}

} // namespace hoplahost
