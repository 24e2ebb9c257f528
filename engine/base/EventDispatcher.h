#pragma once
// EventDispatcher: delivers touch, keyboard, acceleration and custom events to listeners.
// Order for one event: fixed priorities below 0 (lower first), then scene-graph listeners
// (the node drawn last first: later cameras by depth, then later in the tree walk), then
// fixed priorities above 0. Listeners added during a dispatch do not receive the event in
// flight; listeners removed during a dispatch are not called again and are released after it.
// One instance, owned by the Director; main thread only.

#include "engine/base/EventListener.h"

#include <functional>

#include <string>
#include <unordered_map>
#include <vector>

namespace vexa {

class Camera;
class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /** Binds listener to node; it is paused while node is not running. Retains listener. */
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /** priority must not be 0 (0 is the scene graph's place). Retains listener. */
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /** A fixed-priority custom listener (priority 1); returns it. */
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> cb);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    /** True while at least one listener is registered under this ID (custom name or kind). */
    bool hasEventListener(const std::string& listenerID) const;
    std::size_t listenerCount() const;

    /** The camera that draws the node of the listener being called (null when none), so that
     *  a touch can be hit-tested through it. */
    static const Camera* getDispatchCamera() { return s_dispatchCamera; }

private:
    using ListenerVec = std::vector<EventListener*>;

    void addListener(EventListener* listener);
    void forceAdd(EventListener* listener);
    void removeAndRelease(EventListener* listener);
    void collectForTarget(Node* target, bool recursive, std::vector<Node*>& out) const;
    /** The listeners of an ID in dispatch order, retained into out (caller releases). */
    void orderedSnapshot(const std::string& id, ListenerVec& out);
    void dispatchTouch(EventTouch* event);
    void callListener(EventListener* l, Event* event);
    void finishDispatch();

    std::unordered_map<std::string, ListenerVec> _listeners;
    ListenerVec _toAdd;
    std::vector<EventListener*> _toRelease;
    int _inDispatch = 0;
    bool _enabled = true;
    unsigned long long _nextArrival = 1;

    static const Camera* s_dispatchCamera;
};

} // namespace vexa
