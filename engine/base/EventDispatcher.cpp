#include "engine/base/EventDispatcher.h"

#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventAcceleration.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>

namespace vexa {

const Camera* EventDispatcher::s_dispatchCamera = nullptr;

namespace {
std::string listenerIDFor(const Event* e) {
    switch (e->getType()) {
    case Event::Type::TOUCH:
        return EventListenerTouchOneByOne::LISTENER_ID;
    case Event::Type::KEYBOARD:
        return "__keyboard";
    case Event::Type::ACCELERATION:
        return "__accelerometer";
    case Event::Type::CUSTOM:
        return static_cast<const EventCustom*>(e)->getEventName();
    }
    return std::string();
}
} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->_registered = true;
    listener->_arrival = _nextArrival++;
    if (_inDispatch > 0)
        _toAdd.push_back(listener);
    else
        forceAdd(listener);
}

void EventDispatcher::forceAdd(EventListener* listener) {
    _listeners[listener->getListenerID()].push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(listener && node && "a scene-graph listener needs a listener and a node");
    assert(!listener->_registered && "the listener is registered already; make a new one (or clone)");
    if (!listener || !node || listener->_registered || !listener->checkAvailable()) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_paused = node->startsPaused();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    assert(listener && "addEventListenerWithFixedPriority: the listener is null");
    assert(priority != 0 && "fixed priority 0 is the scene graph's; use another value");
    assert(!listener->_registered && "the listener is registered already; make a new one");
    if (!listener || priority == 0 || listener->_registered || !listener->checkAvailable()) return;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> cb) {
    EventListenerCustom* l = EventListenerCustom::create(name, std::move(cb));
    if (l) addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeAndRelease(EventListener* listener) {
    if (!listener->_registered) return;
    listener->_registered = false;
    listener->_node = nullptr;
    if (_inDispatch > 0) {
        _toRelease.push_back(listener); // stays in the lists until the dispatch ends
        return;
    }
    auto it = _listeners.find(listener->getListenerID());
    if (it != _listeners.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), listener), v.end());
        if (v.empty()) _listeners.erase(it);
    }
    auto pending = std::find(_toAdd.begin(), _toAdd.end(), listener);
    if (pending != _toAdd.end()) _toAdd.erase(pending);
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) removeAndRelease(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> victims;
    for (auto& [id, v] : _listeners)
        for (EventListener* l : v)
            if (l->getType() == type && l->_registered) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->getType() == type && l->_registered) victims.push_back(l);
    for (EventListener* l : victims)
        removeAndRelease(l);
}

void EventDispatcher::collectForTarget(Node* target, bool recursive, std::vector<Node*>& out) const {
    out.push_back(target);
    if (recursive)
        for (Node* c : target->getChildren())
            collectForTarget(c, true, out);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    std::vector<Node*> nodes;
    collectForTarget(target, recursive, nodes);
    std::vector<EventListener*> victims;
    auto hit = [&nodes](const EventListener* l) {
        return l->_registered && l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end();
    };
    for (auto& [id, v] : _listeners)
        for (EventListener* l : v)
            if (hit(l)) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (hit(l)) victims.push_back(l);
    for (EventListener* l : victims)
        removeAndRelease(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> victims;
    auto it = _listeners.find(name);
    if (it != _listeners.end())
        for (EventListener* l : it->second)
            if (l->_registered) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->getListenerID() == name && l->_registered) victims.push_back(l);
    for (EventListener* l : victims)
        removeAndRelease(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> victims;
    for (auto& [id, v] : _listeners)
        for (EventListener* l : v)
            if (l->_registered) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->_registered) victims.push_back(l);
    for (EventListener* l : victims)
        removeAndRelease(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    std::vector<Node*> nodes;
    collectForTarget(target, recursive, nodes);
    auto apply = [&nodes](EventListener* l) {
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) l->_paused = true;
    };
    for (auto& [id, v] : _listeners)
        std::for_each(v.begin(), v.end(), apply);
    std::for_each(_toAdd.begin(), _toAdd.end(), apply);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    std::vector<Node*> nodes;
    collectForTarget(target, recursive, nodes);
    auto apply = [&nodes](EventListener* l) {
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) l->_paused = false;
    };
    for (auto& [id, v] : _listeners)
        std::for_each(v.begin(), v.end(), apply);
    std::for_each(_toAdd.begin(), _toAdd.end(), apply);
}

bool EventDispatcher::hasEventListener(const std::string& listenerID) const {
    auto it = _listeners.find(listenerID);
    if (it != _listeners.end())
        for (const EventListener* l : it->second)
            if (l->_registered) return true;
    for (const EventListener* l : _toAdd)
        if (l->_registered && l->getListenerID() == listenerID) return true;
    return false;
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (auto& [id, v] : _listeners)
        for (const EventListener* l : v)
            if (l->_registered) ++n;
    for (const EventListener* l : _toAdd)
        if (l->_registered) ++n;
    return n;
}

void EventDispatcher::updateSceneGraphOrder() {
    Director* d = Director::peekInstance();
    Scene* scene = d ? d->getRunningScene() : nullptr;
    // Only visible cameras draw, so only they place nodes.
    std::vector<const Camera*> cameras;
    if (scene)
        for (const Camera* cam : scene->getCameras())
            if (cam->isVisible()) cameras.push_back(cam);
    if (scene == _orderScene && Node::treeRevision() == _orderRevision && cameras == _orderCameras) return;
    _orderScene = scene;
    _orderRevision = Node::treeRevision();
    _orderCameras = cameras;
    _nodeOrder.clear();
    _nodeCamera.clear();
    if (!scene) return;
    // The draw order: cameras by depth, each walking the whole tree (children below z 0,
    // the node, the others) and drawing the nodes its flag matches. A node drawn by several
    // cameras takes its last draw; a node no visible camera draws comes after all others.
    long counter = 0;
    std::function<void(Node*, const Camera*)> walk = [&](Node* n, const Camera* cam) {
        const auto& kids = n->getChildren();
        std::size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
            walk(kids[i], cam);
        if (!cam || cam->drawsMask(n->getCameraMask())) {
            _nodeOrder[n] = counter++;
            if (cam) _nodeCamera[n] = cam;
        }
        for (; i < kids.size(); ++i)
            walk(kids[i], cam);
    };
    for (const Camera* cam : cameras)
        walk(scene, cam);
}

void EventDispatcher::orderedSnapshot(const std::string& id, ListenerVec& out) {
    out.clear();
    auto it = _listeners.find(id);
    if (it == _listeners.end()) return;
    ListenerVec fixedNeg, graph, fixedPos;
    for (EventListener* l : it->second) {
        if (!l->_registered) continue;
        if (l->_node)
            graph.push_back(l);
        else if (l->_fixedPriority < 0)
            fixedNeg.push_back(l);
        else
            fixedPos.push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority
                                                      : a->_arrival < b->_arrival;
    };
    std::stable_sort(fixedNeg.begin(), fixedNeg.end(), byPriority);
    std::stable_sort(fixedPos.begin(), fixedPos.end(), byPriority);
    if (!graph.empty()) {
        updateSceneGraphOrder();
        auto orderOf = [this](const EventListener* l) {
            auto o = _nodeOrder.find(l->_node);
            return o == _nodeOrder.end() ? -1L : o->second;
        };
        // Top-most first; nodes no camera draws come last; later listeners of one node first.
        std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            long oa = orderOf(a), ob = orderOf(b);
            return oa != ob ? oa > ob : a->_arrival > b->_arrival;
        });
    }
    out.reserve(fixedNeg.size() + graph.size() + fixedPos.size());
    out.insert(out.end(), fixedNeg.begin(), fixedNeg.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), fixedPos.begin(), fixedPos.end());
    for (EventListener* l : out)
        l->retain();
}

void EventDispatcher::callListener(EventListener* l, Event* event) {
    event->setCurrentTarget(l->_node);
    const Camera* cam = nullptr;
    if (l->_node) {
        auto c = _nodeCamera.find(l->_node);
        if (c != _nodeCamera.end()) cam = c->second;
    }
    const Camera* saved = s_dispatchCamera;
    s_dispatchCamera = cam;
    switch (l->getType()) {
    case EventListener::Type::KEYBOARD: {
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        auto* ke = static_cast<EventKeyboard*>(event);
        auto cb = ke->isPressed() ? kl->onKeyPressed : kl->onKeyReleased;
        if (cb) cb(ke->getKeyCode(), event);
        break;
    }
    case EventListener::Type::ACCELERATION: {
        auto* al = static_cast<EventListenerAcceleration*>(l);
        Acceleration acc = static_cast<EventAcceleration*>(event)->getAcceleration();
        auto cb = al->onAccelerationEvent;
        if (cb) cb(&acc, event);
        break;
    }
    case EventListener::Type::CUSTOM: {
        auto* cl = static_cast<EventListenerCustom*>(l);
        auto cb = cl->onCustomEvent;
        if (cb) cb(static_cast<EventCustom*>(event));
        break;
    }
    case EventListener::Type::TOUCH_ONE_BY_ONE:
        break; // handled by dispatchTouch
    }
    s_dispatchCamera = saved;
}

void EventDispatcher::finishDispatch() {
    if (--_inDispatch > 0) return;
    std::vector<EventListener*> released;
    released.swap(_toRelease);
    for (EventListener* l : released) {
        auto it = _listeners.find(l->getListenerID());
        if (it != _listeners.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), l), v.end());
            if (v.empty()) _listeners.erase(it);
        }
        // Added again after its removal: the new registration (waiting in _toAdd, with its
        // own reference) stands.
        if (!l->_registered) {
            auto pending = std::find(_toAdd.begin(), _toAdd.end(), l);
            if (pending != _toAdd.end()) _toAdd.erase(pending);
        }
        l->release();
    }
    std::vector<EventListener*> added;
    added.swap(_toAdd);
    for (EventListener* l : added)
        if (l->_registered) forceAdd(l);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouch(static_cast<EventTouch*>(event));
        return;
    }
    if (event->getType() == Event::Type::ACCELERATION) {
        Director* d = Director::peekInstance();
        if (d && !d->isAccelerometerEnabled()) return;
    }
    ++_inDispatch;
    ListenerVec snapshot;
    orderedSnapshot(listenerIDFor(event), snapshot);
    for (EventListener* l : snapshot) {
        if (!event->isStopped() && l->_registered && l->_enabled && !l->_paused) callListener(l, event);
    }
    for (EventListener* l : snapshot)
        l->release();
    finishDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    if (!hasEventListener(name)) return;
    EventCustom ev(name, userData);
    dispatchEvent(&ev);
}

void EventDispatcher::dispatchTouch(EventTouch* event) {
    ++_inDispatch;
    ListenerVec snapshot;
    orderedSnapshot(EventListenerTouchOneByOne::LISTENER_ID, snapshot);
    for (Touch* touch : event->getTouches()) {
        if (event->getEventCode() == EventTouch::EventCode::BEGAN) {
            // A new contact: a claim still held on this touch is left over from a contact
            // whose end a listener missed (it was paused or disabled meanwhile). Touches are
            // matched by address, so that claim would capture the new contact's moves.
            for (EventListener* base : snapshot) {
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(base)->_claimed;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
            }
        }
        for (EventListener* base : snapshot) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!l->_registered || !l->_enabled || l->_paused) continue;
            event->setCurrentTarget(l->_node);
            const Camera* saved = s_dispatchCamera;
            auto c = _nodeCamera.find(l->_node);
            s_dispatchCamera = c != _nodeCamera.end() ? c->second : nullptr;
            bool claimed = false;
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN: {
                auto cb = l->onTouchBegan;
                if (cb && cb(touch, event) && l->_registered) {
                    l->_claimed.push_back(touch);
                    claimed = true;
                }
                break;
            }
            case EventTouch::EventCode::MOVED:
                if (l->hasClaimed(touch)) {
                    claimed = true;
                    auto cb = l->onTouchMoved;
                    if (cb) cb(touch, event);
                }
                break;
            case EventTouch::EventCode::ENDED:
            case EventTouch::EventCode::CANCELLED:
                if (l->hasClaimed(touch)) {
                    claimed = true;
                    l->_claimed.erase(std::remove(l->_claimed.begin(), l->_claimed.end(), touch),
                                      l->_claimed.end());
                    auto cb = event->getEventCode() == EventTouch::EventCode::ENDED ? l->onTouchEnded
                                                                                    : l->onTouchCancelled;
                    if (cb) cb(touch, event);
                }
                break;
            }
            s_dispatchCamera = saved;
            if (event->isStopped()) break;
            if (claimed && l->_swallow) break;
        }
        if (event->isStopped()) break;
    }
    for (EventListener* l : snapshot)
        l->release();
    finishDispatch();
}

} // namespace vexa
