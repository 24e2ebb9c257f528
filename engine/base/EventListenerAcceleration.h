/*
 * Wraps one tilt callback as a listener: create() stores the callback and leaves the object to the
 * autorelease pool, and checkAvailable() says whether a callback is set.
 */
#pragma once
// EventListenerAcceleration: tilt readings, delivered only while the director has the
// accelerometer enabled.

#include "engine/base/EventAcceleration.h"
#include "engine/base/EventListener.h"

#include <functional>
#include <new>

namespace vexa {

class EventListenerAcceleration : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__accelerometer";
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> cb) {
        auto* l = new (std::nothrow) EventListenerAcceleration();
        if (!l) return nullptr;
        l->onAccelerationEvent = std::move(cb);
        // The caller receives no reference of its own, so the listener must be registered or
        // retained before the pool drains.
        l->autorelease();
        return l;
    }

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

    bool checkAvailable() const override { return static_cast<bool>(onAccelerationEvent); }

private:
    EventListenerAcceleration() : EventListener(Type::ACCELERATION, LISTENER_ID) {}
};

} // namespace vexa
