#pragma once
// CEventMgr: the game's event bus, a singleton. Listeners (UserEventLse) register under ids
// that only grow; dispatchUserEventImm delivers an event at once to every registered listener
// whose filter matches, depth first when handlers post further events. It also forwards the
// engine's event dispatcher, so game code registers engine listeners through one object.
//
// Re-entrancy: handlers may register, unregister (also themselves) and post during a
// broadcast. Each broadcast walks a snapshot of the listeners taken when it starts (each
// retained for the walk), so a listener registered meanwhile does not receive the event in
// flight. Unregistering during a broadcast is deferred until the outermost broadcast ends,
// but the listener receives nothing from the moment it is queued. Main thread only.

#include "game/app/CSingleton.h"
#include "game/app/USER_EVENTDATA.h"
#include "game/app/UserEventLse.h"

#include "engine/base/EventListener.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vexa {
class Event;
class EventCustom;
class EventListenerCustom;
class Node;
} // namespace vexa

class CEventMgr : public CSingleton<CEventMgr> {
public:
    CEventMgr();
    ~CEventMgr() override;

    /** Registers l (retained) under a new id and returns the id; null gives 0. */
    int registerEventLse(UserEventLse* l);
    /** Registers an autoreleased listener with class mask c and callback fn; returns its id,
     *  or 0 when the listener could not be made. */
    int registerEventLse(USER_EVENT_C c, std::function<bool(USER_EVENTDATA)> fn);
    /** Removes every registration of l (during a broadcast: once the outermost one ends; l
     *  receives nothing more from now on). Unknown listeners are ignored. */
    void unRegisterEventLse(UserEventLse* l);
    /** Unregisters the listener of id, if the id is registered. */
    void unRegisterEventLse(int id);
    /** Unregisters every listener (deferred like unRegisterEventLse during a broadcast). */
    void unRegisterAllEventLse();

    /** Broadcasts e to every matching listener; always returns 0. */
    int dispatchUserEventImm(USER_EVENTDATA e);

    /** True while a broadcast is running. */
    bool isDispatching() const { return _dispatchDepth.load(std::memory_order_seq_cst) > 0; }
    /** Number of registry entries (listeners queued for removal still count). */
    std::size_t getRegisteredCount() const { return _registry.size(); }
    /** The listener registered under id, or null. */
    UserEventLse* getEventLse(int id) const;

    // ---- forwarders to the engine's event dispatcher (the running director's) -----------
    void addEventListenerWithSceneGraphPriority(vexa::EventListener* listener, vexa::Node* node);
    void addEventListenerWithFixedPriority(vexa::EventListener* listener, int priority);
    vexa::EventListenerCustom*
    addCustomEventListener(const std::string& name, const std::function<void(vexa::EventCustom*)>& callback);
    void removeEventListener(vexa::EventListener* listener);
    void removeEventListenersForType(vexa::EventListener::Type type);
    void removeEventListenersForTarget(vexa::Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(vexa::Node* node, bool recursive = false);
    void resumeEventListenersForTarget(vexa::Node* node, bool recursive = false);
    void dispatchEvent(vexa::Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    /** The same as dispatchCustomEvent. */
    void dispatchEventByNameImmediately(const std::string& name, void* userData = nullptr);

    /** The next listener id; only grows, so ids are never reused within a run. */
    static int _curGloEventLseId;

private:
    /** Queues l for removal after the outermost broadcast (no duplicates). */
    void queueRemoval(UserEventLse* l);
    /** Removes every entry of l now, releasing l once per entry. */
    void removeNow(UserEventLse* l);
    void processPendingRemovals();

    std::map<int, UserEventLse*> _registry;     // id -> listener, one reference per entry
    std::atomic<int> _dispatchDepth{0};         // nesting of running broadcasts
    std::vector<UserEventLse*> _pendingRemoval; // ordered, no duplicates; each retained
};
