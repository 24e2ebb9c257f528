/*
 * Keeps a process-wide list of living listeners: the constructor appends, the destructor removes.
 * getAllListeners() returns that list by reference, so creating or destroying a listener during a
 * loop over it invalidates the loop's iterators.
 */
#include "engine/physics/EventListenerPhysicsContact.h"

#include <algorithm>
#include <new>

namespace vexa {

namespace {
std::vector<EventListenerPhysicsContact*>& registry() {
    static std::vector<EventListenerPhysicsContact*> listeners;
    return listeners;
}
} // namespace

EventListenerPhysicsContact::EventListenerPhysicsContact() : EventListener(Type::CUSTOM, LISTENER_ID) {
    registry().push_back(this);
}

EventListenerPhysicsContact::~EventListenerPhysicsContact() {
    auto& r = registry();
    // std::remove keeps the remaining order, so the list stays in creation order.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* l = new (std::nothrow) EventListenerPhysicsContact();
    if (!l) return nullptr;
    l->autorelease();
    return l;
}

// One callback of the four is enough.
bool EventListenerPhysicsContact::checkAvailable() const {
    return onContactBegin || onContactPreSolve || onContactPostSolve || onContactSeparate;
}

const std::vector<EventListenerPhysicsContact*>& EventListenerPhysicsContact::getAllListeners() {
    return registry();
}

} // namespace vexa
