#pragma once
// EventListenerPhysicsContact: receives the contacts of physics worlds. Registered with the event
// dispatcher with scene-graph priority it hears the world of its node's scene and is paused with
// the node (a world pause that exits the world's root silences it); with a fixed priority it hears
// every world. Worlds call listeners in creation order. Its listener ID is a custom-event name:
// never dispatch a custom event with that name.

#include "engine/base/EventListener.h"

#include <functional>
#include <vector>

namespace vexa {

class PhysicsContact;
class PhysicsContactPostSolve;
class PhysicsContactPreSolve;

class EventListenerPhysicsContact : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "vexa.physics.contact";

    static EventListenerPhysicsContact* create();
    ~EventListenerPhysicsContact() override;

    /** First touch of a pair that reports contacts. The contact goes on only when every
     *  listener returns true; false makes the world ignore the pair until it separates. */
    std::function<bool(PhysicsContact&)> onContactBegin;
    /** Each step while touching, before solving; false skips the collision in this step. */
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> onContactPreSolve;
    /** Each step in which the pair collided, after solving. */
    std::function<void(PhysicsContact&, const PhysicsContactPostSolve&)> onContactPostSolve;
    /** The pair stopped touching or left the world; also after a begin that returned false. */
    std::function<void(PhysicsContact&)> onContactSeparate;

    bool checkAvailable() const override;

    /** Every listener alive, in creation order (for the worlds). */
    static const std::vector<EventListenerPhysicsContact*>& getAllListeners();

private:
    EventListenerPhysicsContact();
};

} // namespace vexa
