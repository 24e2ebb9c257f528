/*
 * Implements the scene tree: ownership and order of children, enter and exit, cached transforms,
 * inherited colour and opacity, and the links to scheduler, actions, events and physics. addChild
 * inserts the child, passes colours down, attaches the scene and then enters the child if the
 * parent runs; detachChild undoes this in the opposite direction. A parent holds one reference to
 * each child, and a child points back without owning. Changes to the tree or to a transform raise
 * static revision counters shared by all nodes. Callbacks may change the tree, so the enter, exit
 * and cleanup walks use retained snapshots.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>
#include <regex>

namespace vexa {

unsigned long long Node::s_treeRevision = 1;
unsigned long long Node::s_transformRevision = 1;
unsigned long long Node::s_bodyTreeRevision = 1;
// Shared by all nodes and only ever counting up, so two siblings never hold the same arrival
// number and their order is fully determined.
unsigned long long Node::s_nextArrival = 1;

// This and the next two accessors give null when there is no Director, for example while nodes die
// at shutdown, so callers test the result.
Scheduler* Node::scheduler() {
    Director* d = Director::peekInstance();
    return d ? d->getScheduler() : nullptr;
}
ActionManager* Node::actionManager() {
    Director* d = Director::peekInstance();
    return d ? d->getActionManager() : nullptr;
}
EventDispatcher* Node::eventDispatcher() {
    Director* d = Director::peekInstance();
    return d ? d->getEventDispatcher() : nullptr;
}

Node::Node() = default;

Node* Node::create() {
    Node* n = new (std::nothrow) Node();
    if (n && n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() {
    return true;
}

// Children may outlive this node through other references, so their back pointer is cleared before
// the release. Schedules, actions and listeners are registered under this address and have to go
// before the memory does.
Node::~Node() {
    // A node dies only after it left its parent, so it is not running here.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (Scheduler* s = scheduler()) s->unscheduleAllForTarget(this);
    if (ActionManager* a = actionManager()) a->removeAllActionsFromTarget(this);
    if (EventDispatcher* e = eventDispatcher()) e->removeEventListenersForTarget(this);
    if (_physicsBody) {
        _physicsBody->onNodeChanged(nullptr);
        _physicsBody->release();
        _physicsBody = nullptr;
    }
    safeRelease(_userObject);
}

// ---- tree ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z order that the child already has. The null test just avoids reading from a null
    // child here; the overload called reports it.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild: the child is null");
    assert(child != this && "addChild: a node cannot be its own child");
    assert(!child->_parent && "addChild: the child already has a parent; remove it first");
    // Repeats the asserts for builds where they are compiled out: a bad call then leaves the tree
    // unchanged.
    if (!child || child == this || child->_parent) return;
    insertChild(child, localZOrder);
    // Colours and scene are settled before onEnter, so an enter callback sees the final displayed
    // values and the attached scene.
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
    if (_attachedScene) child->propagateSceneAttach(_attachedScene, true);
    if (_running) child->onEnter();
}

// Links the child and updates the counters, without entering it or attaching it to a scene. The
// parent's reference is taken here and given back in detachChild.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->_parent = this;
    child->_localZOrder = z;
    child->_orderOfArrival = s_nextArrival++;
    child->markTransformDirty();
    _children.push_back(child);
    _reorderDirty = true;
    ++s_treeRevision;
    // The child may bring a whole subtree of bodies. Its count is added to this node and all
    // ancestors, so markTransformDirty can tell from one number whether the physics world needs to
    // hear of a move.
    if (child->_physicsBodiesBelow > 0) {
        addPhysicsBodiesBelow(static_cast<int>(child->_physicsBodiesBelow));
        ++s_bodyTreeRevision;
    }
}

// Applies delta to this node and every ancestor. A subtree with 3 bodies adds 3 at each level when
// inserted and takes 3 away when detached; both calls must see the same count or the ancestors
// drift.
void Node::addPhysicsBodiesBelow(int delta) {
    for (Node* n = this; n; n = n->_parent)
        n->_physicsBodiesBelow = static_cast<unsigned int>(static_cast<int>(n->_physicsBodiesBelow) + delta);
}

// Sets or clears _attachedScene through the whole subtree. On detach the pointer is cleared last,
// after the body and the physics world have been told.
void Node::propagateSceneAttach(Scene* scene, bool attached) {
    // Parents first on attach, children first on detach.
    if (attached) {
        _attachedScene = scene;
        onSceneAttachChanged(scene, true);
        for (Node* c : _children)
            c->propagateSceneAttach(scene, true);
    } else {
        for (Node* c : _children)
            c->propagateSceneAttach(scene, false);
        onSceneAttachChanged(scene, false);
        // A node that leaves cannot stay in the world's list of moved nodes: it may die.
        if (_physicsMoveStamp != 0)
            if (PhysicsWorld* world = scene->getPhysicsWorld()) world->forgetMovedNode(this);
        _attachedScene = nullptr;
    }
}

void Node::onSceneAttachChanged(Scene* scene, bool attached) {
    if (!_physicsBody) return;
    if (attached)
        _physicsBody->onNodeAttachedToScene(scene);
    else
        _physicsBody->onNodeDetachedFromScene(scene);
}

// Shared path of all removals. The order matters: exit and cleanup run while the child is still
// linked, then the scene is detached and the body counts lowered, and the link and the parent's
// reference go last.
void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit callbacks even if they drop other references.
    child->retain();
    if (child->_running) child->onExit();
    // Without cleanup, actions and schedules stay registered, paused by onExit if the child was
    // running, so the child can be added again later and carry on.
    if (cleanup) child->cleanup();
    // An exit callback may have removed the child already.
    auto it = std::find(_children.begin(), _children.end(), child);
    // If a callback already removed the child, the parent's reference is gone too, and only the
    // temporary one taken above is left to drop.
    if (it != _children.end()) {
        if (child->_attachedScene) child->propagateSceneAttach(child->_attachedScene, false);
        if (child->_physicsBodiesBelow > 0) {
            addPhysicsBodiesBelow(-static_cast<int>(child->_physicsBodiesBelow));
            ++s_bodyTreeRevision;
        }
        child->_parent = nullptr;
        _children.erase(it);
        ++s_treeRevision;
        child->release(); // the parent's reference
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh on each pass because exit callbacks may remove further children.
    while (!_children.empty()) {
        Node* c = _children.back();
        detachChild(c, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh arrival number puts the child after its siblings of equal z, even when z does not
    // change. With A and B both at 0, reordering A to 0 gives B, A.
    child->_orderOfArrival = s_nextArrival++;
    _reorderDirty = true;
    ++s_treeRevision;
}

void Node::setLocalZOrder(int z) {
    // With a parent the change goes through reorderChild, so that the list is marked for sorting.
    // Without one there is no order to update.
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

// Sorts on demand: inserts and reorders only set the flag, so adding many children costs one sort
// at the next read. It is const because getters call it, hence the const_cast.
void Node::sortAllChildren() const {
    if (!_reorderDirty) return;
    auto& kids = const_cast<std::vector<Node*>&>(_children);
    std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) {
        // Lower z comes first and earlier arrival breaks ties. Children with z 0, 0, -1 added in
        // that order end up as third, first, second.
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

Node* Node::getChildByTag(int tag) const {
    // Reads the sorted list, so when several children share a tag, the first in z and arrival
    // order is found. getChildByName works the same way.
    for (Node* c : getChildren())
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : getChildren())
        if (c->_name == name) return c;
    return nullptr;
}

std::vector<Node*> Node::getChildrenMatching(const std::string& pattern) const {
    std::vector<Node*> out;
    enumerateChildren(pattern, [&out](Node* n) {
        out.push_back(n);
        // Returning false keeps the enumeration going, so every match is collected.
        return false;
    });
    return out;
}

void Node::enumerateChildren(const std::string& pattern, const std::function<bool(Node*)>& fn) const {
    std::regex re;
    try {
        re = std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        return; // a bad pattern matches nothing
    }
    std::vector<Node*> snapshot = getChildren();
    // The pattern has to match the whole name: "item" does not find "item1", but "item[0-9]+"
    // does. The walk covers direct children and ends when fn returns true.
    for (Node* c : snapshot)
        if (std::regex_match(c->_name, re) && fn(c)) return;
}

const std::string& Node::getCustomProperty() const {
    static const std::string kNone;
    return _extension ? _extension->customProperty : kNone;
}

void Node::setCustomProperty(const std::string& text) {
    if (!_extension) {
        // The extension is allocated on the first non-empty text, so nodes without a property do
        // not pay for it. Once it exists, an empty text is stored like any other.
        if (text.empty()) return;
        _extension.reset(new (std::nothrow) NodeExtension());
        if (!_extension) return;
    }
    _extension->customProperty = text;
}

void Node::setUserObject(Ref* obj) {
    // Retaining first keeps the object alive when the same one is set again and this node holds
    // its last reference.
    safeRetain(obj);
    safeRelease(_userObject);
    _userObject = obj;
}

// ---- lifecycle ----------------------------------------------------------------------------

void Node::onEnter() {
    if (_running) return;
    _running = true;
    // The callbacks below may drop the last outside reference to this node; keep holds it until
    // the method returns.
    RefPtr<Node> keep(this);
    if (_onEnterCallback) {
        auto cb = _onEnterCallback; // the callback may replace itself
        cb();
    }
    // Children added by the callback entered already (their parent runs); the snapshot
    // protects against removals during the walk.
    std::vector<RefPtr<Node>> snapshot(getChildren().begin(), getChildren().end());
    // An earlier child may have removed this one, entered it, or taken the parent itself out of
    // the running tree, so all three conditions are tested again for each child.
    for (auto& c : snapshot)
        if (c->_parent == this && !c->_running && _running) c->onEnter();
    // The node resumes after its children have entered, and not at all if a callback made it exit
    // meanwhile.
    if (_running) resume();
}

void Node::onExit() {
    if (!_running) return;
    RefPtr<Node> keep(this);
    pause();
    // Cleared before the callback, so a callback that removes this node does not start a second
    // exit: detachChild sees that it no longer runs.
    _running = false;
    if (_onExitCallback) {
        auto cb = _onExitCallback;
        cb();
    }
    std::vector<RefPtr<Node>> snapshot(getChildren().begin(), getChildren().end());
    // A child that the callback moved to another parent, or that has exited already, is left
    // alone.
    for (auto& c : snapshot)
        if (c->_parent == this && c->_running) c->onExit();
}

// Drops the actions and schedules of this node and its whole subtree. Event listeners are not
// touched here; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> snapshot(_children.begin(), _children.end());
    for (auto& c : snapshot)
        c->cleanup();
}

// ---- transform ----------------------------------------------------------------------------

void Node::markTransformDirty(TransformChange change) {
    // The world is told while the cached transform is still the one from before the change.
    if (_physicsBodiesBelow > 0 && _attachedScene)
        if (PhysicsWorld* world = _attachedScene->getPhysicsWorld())
            world->noteNodeMoved(this, change == TransformChange::MOVE);
    // Only this node's own matrix becomes stale. The children's matrices are relative to their
    // parent and stay valid, as world transforms are composed on request.
    _transformDirty = true;
    ++s_transformRevision;
}

void Node::setPosition(const Vec2& p) {
    if (_position == p) return;
    _position = p;
    // MOVE tells the physics world that only the position changed. The other setters here call
    // without it, since they may alter rotation, scale or anchor.
    markTransformDirty(TransformChange::MOVE);
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionZ(float z) {
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& p) {
    // Both setters compare before acting, so an unchanged point does no work, while a change in x
    // or y and in z marks the transform twice.
    setPosition(Vec2(p.x, p.y));
    setPositionZ(p.z);
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    // The anchor in points is derived from anchor and content size, so both this setter and
    // setContentSize must recompute it. Size 40 x 20 with anchor (0.5, 0.5) gives (20, 10).
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchor == ignore) return;
    _ignoreAnchor = ignore;
    markTransformDirty();
}

void Node::setScale(float s) {
    _scaleX = _scaleY = _scaleZ = s;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
    // The two-axis form resets the z scale to 1, whereas the one-argument form applies its value
    // to all three axes.
    _scaleZ = 1.0f;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    markTransformDirty();
}

void Node::setScaleZ(float sz) {
    _scaleZ = sz;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (_rotation == degrees) return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    _visible = visible;
}

// Returns the cached matrix and rebuilds it only when dirty. The reference is to the cache itself,
// so a later change followed by another call overwrites what it shows.
const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    // T(position) * R(clockwise degrees) * S * T(-anchor); a position that ignores the
    // anchor places the origin, with rotation and scale still about the anchor.
    Vec2 anchor = _anchorPointInPoints;
    Vec2 pos = _ignoreAnchor ? _position + anchor : _position;
    // The angle is negated because positive degrees turn clockwise, while cos and sin describe a
    // counter-clockwise turn with y up. At 90 degrees the x axis maps to (0, -1).
    float rad = -_rotation * 3.14159265358979323846f / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    Mat4 m;
    m.m[0] = c * _scaleX;
    m.m[1] = s * _scaleX;
    m.m[4] = -s * _scaleY;
    m.m[5] = c * _scaleY;
    m.m[10] = _scaleZ;
    // Places the anchor point exactly at pos after rotation and scale. With position (100, 50),
    // anchor points (20, 10) and no rotation or scaling, the origin lands at (80, 40); when the
    // anchor is ignored, pos is (120, 60) and the origin lands at (100, 50).
    m.m[12] = pos.x - (m.m[0] * anchor.x + m.m[4] * anchor.y);
    m.m[13] = pos.y - (m.m[1] * anchor.x + m.m[5] * anchor.y);
    m.m[14] = _positionZ;
    _transform = m;
    _transformDirty = false;
    return _transform;
}

// Multiplies each ancestor's matrix on the left, up to the root. The product is not cached, so the
// cost grows with depth at each call, and the convertTo methods pay it too.
Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

Mat4 Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().getInversed();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(Vec3(nodePoint.x, nodePoint.y, 0.0f)).xy();
}

// The AR forms take or return points measured from the anchor instead of the bottom-left corner,
// so the anchor offset is added before going to world space and subtracted after coming back.
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0.0f)).xy();
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

// The box is in the parent's space and encloses all four transformed corners, so it grows under
// rotation: a 10 x 10 node turned by 45 degrees gives about 14.1 x 14.1. Children are not
// included.
Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    Vec2 corners[4] = {
        {0, 0}, {_contentSize.width, 0}, {0, _contentSize.height}, {_contentSize.width, _contentSize.height}};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.transformPoint(corners[i]);
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        } else {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- colour -------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // A parent that does not cascade counts as fully opaque. setColor uses white in the same way.
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer product scaled back to 0..255 and rounded down: 128 under a parent at 128 shows as
    // 64. The own value stays in _realOpacity, so repeated parent changes do not add up errors.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacity)
        for (Node* c : _children)
            c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Each channel is multiplied separately, so white leaves the other colour unchanged and a zero
    // channel in the parent blanks it in the child.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parent.r / 255),
                              static_cast<uint8_t>(_realColor.g * parent.g / 255),
                              static_cast<uint8_t>(_realColor.b * parent.b / 255));
    if (_cascadeColor)
        for (Node* c : _children)
            c->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    // Switching off gives the children 255, as if they had no parent, so they return to their own
    // opacity at once. The colour version does the same with white.
    for (Node* c : _children)
        c->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    for (Node* c : _children)
        c->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

// ---- cameras and drawing ------------------------------------------------------------------

void Node::setCameraMask(unsigned int mask, bool applyChildren) {
    _cameraMask = mask;
    // The counter also covers camera masks, so a mask change registers like a change of the tree
    // itself. With applyChildren each descendant raises it again.
    ++s_treeRevision;
    if (applyChildren)
        for (Node* c : _children)
            c->setCameraMask(mask, true);
}

// Draws nothing by itself; a plain node serves as a group, and subclasses override this to send
// their content to the renderer.
void Node::draw(Renderer* renderer, const Mat4& transform) {
    (void)renderer;
    (void)transform;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform) {
    if (renderer) renderer->visitNode(this, parentTransform);
}

// ---- schedules ----------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (Scheduler* s = scheduler())
        s->scheduleUpdate(this, priority, startsPaused(), [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (Scheduler* s = scheduler()) s->unscheduleUpdate(this);
}

void Node::update(float dt) {
    (void)dt;
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    // An interval of 0 is passed on together with REPEAT_FOREVER. All the shorter forms end in the
    // five-argument overload, the one place that talks to the scheduler.
    schedule(std::move(fn), 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    if (Scheduler* s = scheduler())
        s->schedule(std::move(fn), this, interval, repeat, delay, startsPaused(), key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // A repeat count of 0 asks for no run beyond the first, in contrast to REPEAT_FOREVER above.
    schedule(std::move(fn), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* s = scheduler()) s->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* s = scheduler();
    return s && s->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* s = scheduler()) s->unscheduleAllForTarget(this);
}

// Halts schedules, actions and listeners under this node's key. _running is left alone, so a
// paused node remains part of the running tree; onExit calls this before it clears that flag.
void Node::pause() {
    _paused = true;
    if (Scheduler* s = scheduler()) s->pauseTarget(this);
    if (ActionManager* a = actionManager()) a->pauseTarget(this);
    if (EventDispatcher* e = eventDispatcher()) e->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    _paused = false;
    if (Scheduler* s = scheduler()) s->resumeTarget(this);
    if (ActionManager* a = actionManager()) a->resumeTarget(this);
    if (EventDispatcher* e = eventDispatcher()) e->resumeEventListenersForTarget(this, false);
}

// ---- actions ------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    assert(action && "runAction: the action is null");
    ActionManager* a = actionManager();
    // Without a manager the action is returned but never started, so a non-null result does not
    // prove that it runs.
    if (!action || !a) return action;
    a->addAction(action, this, startsPaused());
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* a = actionManager()) a->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The action alone identifies what to stop; this node is not passed, unlike in the calls by
    // tag.
    if (ActionManager* a = actionManager()) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* a = actionManager()) a->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (ActionManager* a = actionManager()) a->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* a = actionManager();
    return a ? a->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    ActionManager* a = actionManager();
    return a ? a->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- physics ------------------------------------------------------------------------------

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    if (_physicsBody) {
        // The old body is detached in the reverse of the order used for attaching below: it leaves
        // the scene while it still has its node, then loses the node, then the reference.
        if (_attachedScene) _physicsBody->onNodeDetachedFromScene(_attachedScene);
        _physicsBody->onNodeChanged(nullptr);
        _physicsBody->release();
        _physicsBody = nullptr;
    }
    if (!body) return;
    // Retained before the former owner lets go, because that owner may hold the last reference and
    // its setPhysicsBody(nullptr) releases it.
    body->retain();
    // A body belongs to one node at a time.
    if (Node* old = body->getNode()) old->setPhysicsBody(nullptr);
    _physicsBody = body;
    // The body learns its node before it is attached to the scene. If no scene is attached yet,
    // propagateSceneAttach makes that second call later.
    body->onNodeChanged(this);
    if (_attachedScene) body->onNodeAttachedToScene(_attachedScene);
}

} // namespace vexa
