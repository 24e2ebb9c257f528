#pragma once
// Node: the element of the scene graph. A node owns (retains) its children; it knows its
// parent without owning it. Children are ordered by local z-order, then by arrival, and
// are walked in that order. A node is "running" while it is on the stage (its scene is the
// running scene and every ancestor entered); schedules, actions and scene-graph listeners
// made on a node that is not running start paused and start when it enters.
//
// Lifecycle: adding to a running parent enters the child (and its subtree) at once; removing
// a running child exits it at once. onEnter/onExit fire exactly once per transition, also for
// children added inside an enter callback. A body in the physics slot is in its scene's
// physics world while the node is attached under that scene (running or not).
//
// Transforms: position (x, y) and depth z in the parent's space; anchor point in fractions of
// the content size; rotation in degrees clockwise; scale per axis (negative x mirrors).

#include "engine/base/AABB.h"
#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/scene/NodeExtension.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

class Action;
class ActionManager;
class Camera;
class EventDispatcher;
class PhysicsBody;
class Renderer;
class Scene;

class Node : public Ref {
public:
    /** Invalid tag. */
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // ---- tree -------------------------------------------------------------------------
    /** Adds child (retained). The child must have no parent. */
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /** Removes child; with cleanup its actions and schedules stop (recursively). */
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    /** Changes a child's local z-order; it moves behind its new equals. */
    virtual void reorderChild(Node* child, int localZOrder);

    /** Children in walk order (sorted by local z-order, then arrival). */
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    /** The scene this node is attached under (a scene is attached under itself), or null. */
    Scene* getScene() const { return _attachedScene; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    /** First direct child with this tag / name, or null. Containers whose children live in an
     *  inner node (scroll views) look there instead. */
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    /** Direct children whose name matches pattern as a whole (ECMAScript regular expression,
     *  e.g. "phySize\\d" or "movePos_([[:digit:]]+)"), in walk order. A bad pattern matches
     *  nothing. */
    std::vector<Node*> getChildrenMatching(const std::string& pattern) const;
    /** Calls fn for each direct child matching pattern until fn returns true. */
    void enumerateChildren(const std::string& pattern, const std::function<bool(Node*)>& fn) const;

    /** Not owned by the node. */
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    /** Retained by the node. */
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return _userObject; }

    /** The custom property text of a node made by the layout loader (the layout editor's
     *  per-node user-data field: "p-springSpeed:1800,springTime:0.5", "pedal"); "" for other
     *  nodes. Kept apart from the user data and user object, which belong to the game. */
    const std::string& getCustomProperty() const;
    void setCustomProperty(const std::string& text);
    /** The loader's data of this node (owned; null for nodes made in code). */
    NodeExtension* getExtension() const { return _extension.get(); }
    void setExtension(std::unique_ptr<NodeExtension> extension) { _extension = std::move(extension); }

    // ---- lifecycle --------------------------------------------------------------------
    /** Enters the stage: the enter callback, then the children, then schedules, actions
     *  and listeners resume. Called by the engine; games call it only to resume a subtree
     *  that stays in the scene (a world pause). */
    virtual void onEnter();
    /** Leaves the stage: schedules, actions and listeners pause, the exit callback runs,
     *  then the children exit. */
    virtual void onExit();
    /** Stops actions and schedules of this node and its subtree. */
    virtual void cleanup();
    bool isRunning() const { return _running; }
    void setOnEnterCallback(std::function<void()> fn) { _onEnterCallback = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { _onExitCallback = std::move(fn); }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }

    // ---- transform --------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    /** Depth: larger z is nearer the default camera. */
    virtual void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }
    void setPosition3D(const Vec3& p);
    Vec3 getPosition3D() const { return {_position.x, _position.y, _positionZ}; }

    /** Fractions of the content size; (0, 0) bottom left, (0.5, 0.5) centre. */
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    /** The anchor point in the node's own units. */
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    /** When set, the position places the node's origin rather than its anchor. */
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    void setScaleZ(float sz);
    /** The x scale (equal to the y scale when set with setScale). */
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getScaleZ() const { return _scaleZ; }
    /** Degrees, clockwise. */
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    /** Local z-order (draw order among siblings). */
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }

    /** Transform from this node's space into its parent's. */
    const Mat4& getNodeToParentTransform() const;
    /** Transform from this node's space into the world (the scene's space). */
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Mat4 getParentToNodeTransform() const;
    /** A point of this node's space (from its origin) in world space. */
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /** A point of this node's space measured from its anchor, in world space. */
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /** A world point in this node's space (from its origin). */
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /** A world point in this node's space, measured from its anchor. */
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    /** The content rectangle in the parent's space (axis-aligned around the 4 corners). */
    Rect getBoundingBox() const;

    // ---- colour -----------------------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    /** Opacity after cascading from ancestors that cascade. */
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    /** When enabled, this node's displayed opacity/colour multiply into its children. */
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // ---- cameras and drawing ----------------------------------------------------------
    /** Cameras whose flag has a bit of this mask draw the node (default 1). */
    void setCameraMask(unsigned int mask, bool applyChildren = true);
    unsigned int getCameraMask() const { return _cameraMask; }
    /** Draws this node alone (not its children) with the given model transform. */
    virtual void draw(Renderer* renderer, const Mat4& transform);
    /** Draws this node and its subtree for the camera the renderer is walking with
     *  (Renderer::visitNode: children with z-order < 0, the node, the others; nothing when
     *  invisible). Nodes that wrap their subtree, such as a clipping node, override it. */
    virtual void visit(Renderer* renderer, const Mat4& parentTransform);
    /** Sorts the children if needed (walk order). */
    void sortAllChildren() const;
    unsigned long long getOrderOfArrival() const { return _orderOfArrival; }

    // ---- schedules --------------------------------------------------------------------
    /** Per-frame update(dt), with priority 0 or the given one. */
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /** The per-frame update called after scheduleUpdate. */
    virtual void update(float dt);
    /** Keyed timer on this node (see Scheduler::schedule); paused while the node is not running. */
    void schedule(std::function<void(float)> fn, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    /** Pauses / resumes this node's schedules, actions and scene-graph listeners; what is
     *  added to a paused node starts paused too. */
    virtual void pause();
    virtual void resume();
    /** True after pause() (also the one onExit runs) until resume(). */
    bool isPaused() const { return _paused; }
    /** Whether schedules, actions and listeners made now start paused. */
    bool startsPaused() const { return !_running || _paused; }

    // ---- actions ----------------------------------------------------------------------
    /** Runs action on this node (retained by the action manager); returns it. */
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- physics ----------------------------------------------------------------------
    /** Puts body in the physics slot (retained; replaces and detaches an older one). */
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }

    /** Bumped on every change of any tree's structure, z-order, camera masks, or a camera's
     *  flag or depth (what decides the draw order and so the order of touch listeners). */
    static unsigned long long treeRevision() { return s_treeRevision; }
    /** Bumped on every change of any node's transform (for caches of world transforms). */
    static unsigned long long transformRevision() { return s_transformRevision; }
    /** Bumped whenever a subtree that holds a physics body in a world joins or leaves a parent
     *  (what decides which nodes lie above which bodies). */
    static unsigned long long bodyTreeRevision() { return s_bodyTreeRevision; }
    /** The bodies in a physics world's space whose nodes lie in this subtree (this node
     *  included). A change of the transform of a node above such a body tells the world. */
    unsigned int getPhysicsBodiesBelow() const { return _physicsBodiesBelow; }

protected:
    Node();
    /** How a transform changed: by a move alone (the position), or in any other way. */
    enum class TransformChange { MOVE, OTHER };
    void markTransformDirty(TransformChange change = TransformChange::OTHER);
    /** Marks the draw order as changed (see treeRevision). */
    static void noteTreeChanged() { ++s_treeRevision; }
    /** Called after the node was attached to (true) or detached from (false) a scene. */
    virtual void onSceneAttachChanged(Scene* scene, bool attached);

    static Scheduler* scheduler();
    static ActionManager* actionManager();
    static EventDispatcher* eventDispatcher();

    std::vector<Node*> _children;
    Node* _parent = nullptr;
    bool _running = false;
    bool _paused = false;
    Scene* _attachedScene = nullptr; // not owned; set for the whole subtree on attach

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    void insertChild(Node* child, int z);
    /** Adds delta to the physics body count of this node and its ancestors. */
    void addPhysicsBodiesBelow(int delta);
    void detachChild(Node* child, bool cleanup);
    void propagateSceneAttach(Scene* scene, bool attached);

    mutable bool _reorderDirty = false;
    int _localZOrder = 0;
    unsigned long long _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    std::unique_ptr<NodeExtension> _extension; // null for nodes made in code

    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchor = false;
    float _scaleX = 1.0f, _scaleY = 1.0f, _scaleZ = 1.0f;
    float _rotation = 0.0f;
    bool _visible = true;
    mutable Mat4 _transform;
    mutable bool _transformDirty = true;

    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacity = false, _cascadeColor = false;

    unsigned int _cameraMask = 1;

    std::function<void()> _onEnterCallback, _onExitCallback;
    PhysicsBody* _physicsBody = nullptr;
    // Kept by the physics world: the bodies in a space below (see getPhysicsBodiesBelow), and
    // this node's entry in the world's list of nodes moved since its last step (the entry is
    // this step's when the stamp is the world's current one).
    unsigned int _physicsBodiesBelow = 0;
    unsigned int _physicsMoveIndex = 0;
    unsigned long long _physicsMoveStamp = 0;

    static unsigned long long s_treeRevision;
    static unsigned long long s_transformRevision;
    static unsigned long long s_bodyTreeRevision;
    static unsigned long long s_nextArrival;
};

} // namespace vexa
