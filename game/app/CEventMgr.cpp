/*
 * Keeps listeners in a reference-counted registry keyed by id and broadcasts user events to them
 * synchronously. While _dispatchDepth is above zero, removals only mark and queue a listener, and
 * its registry entries go once the outermost broadcast has ended. The registry and the removal
 * queue each hold their own references, so a path that drops an entry must also release it. The
 * remaining methods pass calls on to the running director's event dispatcher and do nothing when
 * there is none.
 */
#include "game/app/CEventMgr.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"

#include <algorithm>

// Ids start at 1, which leaves 0 free to mean that registration failed.
int CEventMgr::_curGloEventLseId = 1;

namespace {

vexa::EventDispatcher* engineDispatcher() {
    vexa::Director* d = vexa::Director::peekInstance();
    return d ? d->getEventDispatcher() : nullptr;
}

} // namespace

CEventMgr::CEventMgr() = default;

CEventMgr::~CEventMgr() {
    // Queued listeners hold a reference besides the registry's, so both containers are released.
    // The mark is reset because a listener may outlive the bus in another owner's hands.
    for (UserEventLse* l : _pendingRemoval) {
        l->_removalPending = false;
        l->release();
    }
    _pendingRemoval.clear();
    std::map<int, UserEventLse*> registry;
    // Swapped out first, so code run by a release finds an empty registry.
    registry.swap(_registry);
    for (auto& [id, l] : registry)
        l->release();
}

int CEventMgr::registerEventLse(UserEventLse* l) {
    if (!l) return 0;
    const int id = _curGloEventLseId++;
    auto it = _registry.find(id);
    if (it != _registry.end()) {
        UserEventLse* old = it->second;
        _registry.erase(it);
        old->release();
    }
    // One reference per entry: the same listener registered twice gets two ids and two references.
    l->retain();
    _registry.emplace(id, l);
    return id;
}

int CEventMgr::registerEventLse(USER_EVENT_C c, std::function<bool(USER_EVENTDATA)> fn) {
    return registerEventLse(UserEventLse::create(c, std::move(fn)));
}

void CEventMgr::unRegisterEventLse(UserEventLse* l) {
    if (!l) return;
    if (isDispatching()) {
        queueRemoval(l);
        return;
    }
    removeNow(l);
}

void CEventMgr::unRegisterEventLse(int id) {
    auto it = _registry.find(id);
    // The id only finds the listener; all its registrations go. For a listener under ids 3 and 5,
    // unregistering 3 also removes 5.
    if (it != _registry.end()) unRegisterEventLse(it->second);
}

void CEventMgr::unRegisterAllEventLse() {
    if (isDispatching()) {
        // Only the listeners registered so far go; one registered later in this broadcast stays.
        for (auto& [id, l] : _registry)
            queueRemoval(l);
        return;
    }
    std::map<int, UserEventLse*> registry;
    registry.swap(_registry);
    for (auto& [id, l] : registry)
        l->release();
}

UserEventLse* CEventMgr::getEventLse(int id) const {
    auto it = _registry.find(id);
    return it == _registry.end() ? nullptr : it->second;
}

void CEventMgr::queueRemoval(UserEventLse* l) {
    if (std::find(_pendingRemoval.begin(), _pendingRemoval.end(), l) != _pendingRemoval.end()) return;
    // Only registered listeners need removing; an unknown one must not be marked, or it would
    // stay silenced for ever.
    bool registered = false;
    for (auto& [id, entry] : _registry)
        if (entry == l) registered = true;
    if (!registered) return;
    // This reference keeps l valid until processPendingRemovals, even if its owner lets go
    // meanwhile; the mark silences it in broadcasts already walking their snapshots.
    l->retain();
    l->_removalPending = true;
    _pendingRemoval.push_back(l);
}

void CEventMgr::removeNow(UserEventLse* l) {
    for (auto it = _registry.begin(); it != _registry.end();) {
        if (it->second == l) {
            it = _registry.erase(it);
            l->release();
        } else {
            ++it;
        }
    }
}

void CEventMgr::processPendingRemovals() {
    while (!_pendingRemoval.empty()) {
        std::vector<UserEventLse*> pending;
        // If a release runs code that queues more removals, those land in the emptied member and
        // the outer loop picks them up.
        pending.swap(_pendingRemoval);
        for (UserEventLse* l : pending) {
            l->_removalPending = false;
            // removeNow drops the registry's references while the queue's own still keeps l alive;
            // that one goes last.
            removeNow(l);
            l->release();
        }
    }
}

int CEventMgr::dispatchUserEventImm(USER_EVENTDATA e) {
    if (_dispatchDepth.load(std::memory_order_seq_cst) <= 0) processPendingRemovals();
    _dispatchDepth.fetch_add(1, std::memory_order_seq_cst);

    // A handler may register listeners (the map may change under the walk), so the walk runs
    // over a retained copy of the entries as they were when the broadcast began.
    std::vector<UserEventLse*> snapshot;
    snapshot.reserve(_registry.size());
    for (auto& [id, l] : _registry) {
        l->retain();
        snapshot.push_back(l);
    }
    // Listeners are called in ascending id order, the order of the map, and handling the event
    // does not end the walk for the others.
    for (UserEventLse* l : snapshot) {
        // Queued for removal (often by its owner's destructor): its owner may be gone.
        if (l->_removalPending) continue;
        l->onEvent(e);
    }
    // Released while the depth still counts this broadcast, so a destructor that unregisters
    // listeners here is deferred to the step below.
    for (UserEventLse* l : snapshot)
        l->release();

    _dispatchDepth.fetch_sub(1, std::memory_order_seq_cst);
    // A nested broadcast goes from depth 2 back to 1 and leaves the queue alone; only the
    // outermost one reaches 0.
    if (_dispatchDepth.load(std::memory_order_seq_cst) <= 0) processPendingRemovals();
    return 0;
}

// ---- forwarders ------------------------------------------------------------------------------

void CEventMgr::addEventListenerWithSceneGraphPriority(vexa::EventListener* listener, vexa::Node* node) {
    if (auto* d = engineDispatcher()) d->addEventListenerWithSceneGraphPriority(listener, node);
}

void CEventMgr::addEventListenerWithFixedPriority(vexa::EventListener* listener, int priority) {
    if (auto* d = engineDispatcher()) d->addEventListenerWithFixedPriority(listener, priority);
}

vexa::EventListenerCustom*
CEventMgr::addCustomEventListener(const std::string& name,
                                  const std::function<void(vexa::EventCustom*)>& callback) {
    auto* d = engineDispatcher();
    // The result is null without a director, so callers must check it before use.
    return d ? d->addCustomEventListener(name, callback) : nullptr;
}

void CEventMgr::removeEventListener(vexa::EventListener* listener) {
    if (auto* d = engineDispatcher()) d->removeEventListener(listener);
}

void CEventMgr::removeEventListenersForType(vexa::EventListener::Type type) {
    if (auto* d = engineDispatcher()) d->removeEventListenersForType(type);
}

void CEventMgr::removeEventListenersForTarget(vexa::Node* node, bool recursive) {
    if (auto* d = engineDispatcher()) d->removeEventListenersForTarget(node, recursive);
}

void CEventMgr::removeCustomEventListeners(const std::string& name) {
    if (auto* d = engineDispatcher()) d->removeCustomEventListeners(name);
}

void CEventMgr::removeAllEventListeners() {
    if (auto* d = engineDispatcher()) d->removeAllEventListeners();
}

void CEventMgr::pauseEventListenersForTarget(vexa::Node* node, bool recursive) {
    if (auto* d = engineDispatcher()) d->pauseEventListenersForTarget(node, recursive);
}

void CEventMgr::resumeEventListenersForTarget(vexa::Node* node, bool recursive) {
    if (auto* d = engineDispatcher()) d->resumeEventListenersForTarget(node, recursive);
}

void CEventMgr::dispatchEvent(vexa::Event* event) {
    if (auto* d = engineDispatcher()) d->dispatchEvent(event);
}

void CEventMgr::dispatchCustomEvent(const std::string& name, void* userData) {
    if (auto* d = engineDispatcher()) d->dispatchCustomEvent(name, userData);
}

void CEventMgr::dispatchEventByNameImmediately(const std::string& name, void* userData) {
    dispatchCustomEvent(name, userData);
}
