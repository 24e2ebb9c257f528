/*
 * Delivers events to registered listeners, which _listeners groups by listener ID. A dispatch
 * raises _inDispatch, takes an ordered, retained snapshot of one group, calls its listeners
 * through callListener or, for touches, in dispatchTouch's own loop, and ends in finishDispatch.
 * While _inDispatch is above zero the lists stay unchanged: additions wait in _toAdd and removals
 * in _toRelease until the outermost dispatch ends. The _registered flag, in contrast, drops at
 * once, so a removed listener gets no further calls unless it is registered again.
 */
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

// Set around each listener call to the camera that draws the listener's node; null for a listener
// without a node or whose node no visible camera draws.
const Camera* EventDispatcher::s_dispatchCamera = nullptr;

namespace {
// The key into _listeners for an event. It must equal the ID the listeners registered under, or
// the lookup finds nobody; a custom event's key is its own name.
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

// Takes the dispatcher's reference and gives the arrival number that breaks ties in
// orderedSnapshot. A listener that has to wait in _toAdd gets its number now too, so the order of
// the add calls counts.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->_registered = true;
    listener->_arrival = _nextArrival++;
    // A listener added from a callback hears nothing until the outermost dispatch has ended, not
    // even events dispatched in between.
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
    // The asserts vanish in a build with NDEBUG; this line then turns the same misuse into a
    // silent no-op that leaves the listener unretained.
    if (!listener || !node || listener->_registered || !listener->checkAvailable()) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // The pause state is taken from the node once, here; later changes have to come through
    // pauseEventListenersForTarget and resumeEventListenersForTarget.
    listener->_paused = node->startsPaused();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    assert(listener && "addEventListenerWithFixedPriority: the listener is null");
    assert(priority != 0 && "fixed priority 0 is the scene graph's; use another value");
    assert(!listener->_registered && "the listener is registered already; make a new one");
    if (!listener || priority == 0 || listener->_registered || !listener->checkAvailable()) return;
    // Without a node, the sign of the priority decides the place: -5 is called before the
    // scene-graph listeners, 5 after them.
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

// Ends a registration. The flag drops first, so a second call does nothing and the reference
// cannot be released twice. Outside a dispatch the listener leaves its list and loses the
// reference immediately; inside one, both wait for finishDispatch.
void EventDispatcher::removeAndRelease(EventListener* listener) {
    if (!listener->_registered) return;
    listener->_registered = false;
    // The link is cut even when the listener has to stay in its list, because the node may be gone
    // before the dispatch ends.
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
    // Victims are gathered first, because removeAndRelease edits the lists and may erase the very
    // map entry the loop stands on. The other bulk removals do the same.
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
    // Fixed-priority listeners have no node and so never match, whatever the target.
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
    // Listeners added during the current dispatch are not in the map yet, so they are sought by ID
    // among the waiting ones.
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
    // Dispatch loops read the flag just before each call, so pausing from a callback also silences
    // this node's listeners that are still due in the running dispatch.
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
    // The pause is a flag, not a counter: after two pauses a single resume makes the listener hear
    // events again.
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

namespace {

// The scene-graph order of listeners is the draw order of their nodes. It is found from each
// listener node's own place in the tree (its path from the scene and the cameras that draw
// it) instead of from a walk of the whole tree, so a dispatch costs what its listeners cost:
// a scene that gains a node per touch (a mark where a tap landed) no longer makes a flood of
// events cost the square of its length.

/** The visible cameras of the running scene, in draw order; the scene goes to *scene. */
std::vector<const Camera*> visibleCameras(const Scene** scene) {
    // peekInstance() does not create a director; without one there is no scene and no camera, and
    // each node then counts as not drawn.
    Director* d = Director::peekInstance();
    *scene = d ? d->getRunningScene() : nullptr;
    std::vector<const Camera*> cameras;
    if (*scene)
        for (const Camera* cam : (*scene)->getCameras())
            if (cam->isVisible()) cameras.push_back(cam);
    return cameras;
}

/** Where the walk of the cameras draws a node: the last camera that draws it (its index in
 *  draw order) and its place in that camera's walk, as the steps from the scene down. At a
 *  parent the walk visits the children below z 0, the parent itself, then the other
 *  children, so a child at sorted index i among m children below z 0 is step i (i < m) or
 *  i + 1, and the node itself ends its path with m. Places compare in draw order. */
struct DrawPlace {
    int camera = -1; // -1: no visible camera draws the node, or it is not in the running scene
    std::vector<std::size_t> path;

    bool operator<(const DrawPlace& o) const {
        return camera != o.camera ? camera < o.camera : path < o.path;
    }
};

// The children are sorted by z, so those below zero form a prefix whose length a binary search
// finds: z orders -2, -1, 0, 3 give 2.
std::size_t childrenBelowZero(const Node* n) {
    const auto& kids = n->getChildren();
    return static_cast<std::size_t>(std::partition_point(kids.begin(), kids.end(),
                                                         [](const Node* k) { return k->getLocalZOrder() < 0; }) -
                                    kids.begin());
}

/** The index of child among its parent's children, which are sorted by z, then arrival. */
std::size_t indexAmongSiblings(const Node* parent, const Node* child) {
    const auto& kids = parent->getChildren();
    auto it = std::lower_bound(kids.begin(), kids.end(), child, [](const Node* a, const Node* b) {
        return a->getLocalZOrder() != b->getLocalZOrder() ? a->getLocalZOrder() < b->getLocalZOrder()
                                                          : a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    // The binary search counts only if it lands on this very child. When siblings are out of order
    // it may miss, and the linear search settles it.
    if (it == kids.end() || *it != child) it = std::find(kids.begin(), kids.end(), child);
    return static_cast<std::size_t>(it - kids.begin());
}

/** The last camera in draw order that draws node, as an index; -1 when none does or node is
 *  not in the running scene. */
int lastCameraDrawing(const Node* node, const Scene* scene, const std::vector<const Camera*>& cameras) {
    if (!node || !scene) return -1;
    // Only a node whose topmost ancestor is the running scene has a place; one in a detached
    // branch, or in a scene still waiting for its switch, gives -1.
    const Node* root = node;
    while (root->getParent())
        root = root->getParent();
    if (root != scene) return -1;
    // Searched from the back, because a later camera paints over the earlier ones and its drawing
    // is what the player sees on top.
    for (int c = static_cast<int>(cameras.size()) - 1; c >= 0; --c)
        if (cameras[static_cast<std::size_t>(c)]->drawsMask(node->getCameraMask())) return c;
    return -1;
}

DrawPlace drawPlaceOf(const Node* node, const Scene* scene, const std::vector<const Camera*>& cameras) {
    DrawPlace place;
    place.camera = lastCameraDrawing(node, scene, cameras);
    if (place.camera < 0) return place;
    // The climb meets the steps from the node upwards, so they are reversed afterwards to compare
    // from the scene down.
    for (const Node* n = node; n->getParent(); n = n->getParent()) {
        const Node* parent = n->getParent();
        const std::size_t i = indexAmongSiblings(parent, n);
        // Children at z -1, 0 and 5 have one below zero: they get steps 0, 2 and 3, and step 1 is
        // left free for the parent itself.
        place.path.push_back(i < childrenBelowZero(parent) ? i : i + 1);
    }
    std::reverse(place.path.begin(), place.path.end());
    // With one child below zero the node's path ends in 1, so it compares above that child (step
    // 0) and below the children from step 2 on.
    place.path.push_back(childrenBelowZero(node));
    return place;
}

/** The camera that draws a listener's node (its last one), null for none. */
const Camera* cameraDrawing(const Node* node) {
    if (!node) return nullptr;
    const Scene* scene = nullptr;
    // Worked out anew for each call, since an earlier callback may have changed the tree, the
    // cameras or their visibility.
    const std::vector<const Camera*> cameras = visibleCameras(&scene);
    const int c = lastCameraDrawing(node, scene, cameras);
    return c < 0 ? nullptr : cameras[static_cast<std::size_t>(c)];
}

} // namespace

// Fills out with the registered listeners of one ID in call order: negative priorities ascending,
// then scene-graph listeners, then positive priorities ascending. Priorities 3, -1, -7 and one
// node listener give -7, -1, the node's, 3. Every entry is retained, and the caller must release
// each one after its loop.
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
    if (graph.size() > 1) {
        const Scene* scene = nullptr;
        const std::vector<const Camera*> cameras = visibleCameras(&scene);
        // Each place is computed once before the sort, not in the comparison, which would climb
        // the tree again for each pair.
        std::vector<std::pair<DrawPlace, EventListener*>> placed;
        placed.reserve(graph.size());
        for (EventListener* l : graph)
            placed.emplace_back(drawPlaceOf(l->_node, scene, cameras), l);
        // Top-most first; nodes no camera draws come last; later listeners of one node first.
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            // The operands are swapped to sort descending: camera 1 comes before camera 0 whatever
            // the paths, and on one camera path {2, 0} comes before {1}. Camera -1 is the lowest
            // value and so ends up last.
            if (a.first < b.first || b.first < a.first) return b.first < a.first;
            return a.second->_arrival > b.second->_arrival;
        });
        for (std::size_t i = 0; i < placed.size(); ++i)
            graph[i] = placed[i].second;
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
    const Camera* cam = cameraDrawing(l->_node);
    // Saved and put back because a callback may dispatch another event, which sets the camera for
    // its own listeners.
    const Camera* saved = s_dispatchCamera;
    s_dispatchCamera = cam;
    switch (l->getType()) {
    case EventListener::Type::KEYBOARD: {
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        auto* ke = static_cast<EventKeyboard*>(event);
        // The callback is copied, here and in the other cases, so a handler that replaces or
        // clears itself while running does not destroy the function being executed.
        auto cb = ke->isPressed() ? kl->onKeyPressed : kl->onKeyReleased;
        if (cb) cb(ke->getKeyCode(), event);
        break;
    }
    case EventListener::Type::ACCELERATION: {
        auto* al = static_cast<EventListenerAcceleration*>(l);
        // Each listener gets its own copy of the reading, so a change made through the pointer
        // does not reach the next one.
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
    // Only the outermost dispatch settles the lists; when a nested one ends, the additions and
    // removals keep waiting.
    if (--_inDispatch > 0) return;
    std::vector<EventListener*> released;
    // Swapped into a local list, since release() may destroy a listener and whatever its callbacks
    // captured, and that can call back into the dispatcher.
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
            // Added and removed within the same dispatch: the waiting entry must go before the
            // reference does, or the merge below would read a freed listener.
            auto pending = std::find(_toAdd.begin(), _toAdd.end(), l);
            if (pending != _toAdd.end()) _toAdd.erase(pending);
        }
        l->release();
    }
    // Additions are merged after the removals: a listener removed and added again has lost its old
    // entry by now, so it stands in its list once.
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
        // The accelerometer switch belongs to the director; when there is none, readings pass.
        if (d && !d->isAccelerometerEnabled()) return;
    }
    ++_inDispatch;
    ListenerVec snapshot;
    orderedSnapshot(listenerIDFor(event), snapshot);
    for (EventListener* l : snapshot) {
        // Tested before each call, not just when the snapshot is taken, so a callback can stop the
        // event or remove, disable or pause a later listener with immediate effect.
        if (!event->isStopped() && l->_registered && l->_enabled && !l->_paused) callListener(l, event);
    }
    for (EventListener* l : snapshot)
        l->release();
    finishDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // Spares building an event and a snapshot when nobody listens, which counts for names fired
    // every frame, such as the director's after-draw event.
    if (!hasEventListener(name)) return;
    EventCustom ev(name, userData);
    dispatchEvent(&ev);
}

// Runs each touch through the snapshot in call order. A listener that returns true from
// onTouchBegan claims the touch, and its later moves and its end go only to listeners that hold a
// claim on it.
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
            s_dispatchCamera = cameraDrawing(l->_node);
            bool claimed = false;
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN: {
                auto cb = l->onTouchBegan;
                // A listener that was removed during its own onTouchBegan gets no claim, even if
                // it returned true.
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
                    // The claim is dropped before the callback runs, so inside onTouchEnded or
                    // onTouchCancelled the touch is already free.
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
            // Swallowing hides only this touch from the listeners further down; the next touch
            // starts again at the first listener. A claim without swallowing lets the others have
            // the touch too.
            if (claimed && l->_swallow) break;
        }
        // A stopped event ends for all its touches: with three touches and a stop during the
        // first, the other two are not delivered.
        if (event->isStopped()) break;
    }
    for (EventListener* l : snapshot)
        l->release();
    finishDispatch();
}

} // namespace vexa
