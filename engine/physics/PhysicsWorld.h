#pragma once
// PhysicsWorld: the 2D physics world of a scene (owned by the scene), on Chipmunk2D. The director
// steps it at step 6 of every frame by the frame interval: bodies are put where their nodes are,
// Chipmunk steps and calls back, simulated bodies move their nodes, then the world changes asked
// meanwhile are applied (the objects involved stay retained until then). Its contact rule is
// given at step. Main thread only; fixed steps make runs repeatable.

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

#include <vector>

struct cpArbiter;
struct cpBody;
struct cpShape;
struct cpSpace;

namespace vexa {

class EventListenerPhysicsContact;
class Node;
class PhysicsBody;
class PhysicsContact;
class PhysicsShape;
class Scene;
struct PhysicsDebugDraw;

class PhysicsWorld {
public:
    /** Gravity of a new world, design units per second squared. */
    static constexpr Vec2 DEFAULT_GRAVITY{0.0f, -980.0f};

    explicit PhysicsWorld(Scene* scene);
    virtual ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /** Syncs the bodies with their nodes, steps by dt seconds, writes simulated bodies back and
     *  applies the changes queued by the callbacks. Nothing while auto step is off, and nothing
     *  when called from a contact callback.
     *
     *  The contact rule, decided once when two shapes begin to touch (A, B their shapes):
     *  1. Groups that are different non-zero numbers: the pair is ignored, no callbacks at all.
     *  2. Callbacks (begin, pre-solve, post-solve, separate) go to the contact listeners only
     *     when (category A & contact-test B) != 0 and (contact-test A & category B) != 0.
     *  3. The shapes collide only when (category A & collision B) != 0, (category B & collision
     *     A) != 0, neither is a sensor and, when callbacks go out, every begin returned true. A
     *     begin that returns false leaves the pair ignored until it separates; separate still
     *     arrives. Pairs without callbacks collide on the masks alone.
     *  Separate also arrives when a shape or body leaves the world (disabled, removed, its node
     *  taken out of the scene), not while the world does not step. Two static bodies never
     *  meet. */
    void step(float dt);
    /** A world that does not step keeps its bodies and contacts as they are: no callbacks, no
     *  motion (the world pause). */
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    Scene* getScene() const { return _scene; }

    void setGravity(const Vec2& gravity);
    const Vec2& getGravity() const { return _gravity; }

    /** True while stepping or calling back: world changes asked now wait for the step's end. */
    bool isLocked() const { return _lock > 0; }

    /** The shapes taking part that overlap rect (world space, edges included), sensors too, in
     *  creation order. Bodies are where the last step (or their joining) put them. */
    std::vector<PhysicsShape*> getShapesInRect(const Rect& rect) const;
    /** The bodies taking part, in the world's (repeatable) order; not retained for the caller. */
    std::vector<PhysicsBody*> getBodies() const;

    /** How bodies are put where their nodes are before a step. On (the default): a body is
     *  looked at only when a node above it (or its own) moved, it changed, or it simulates;
     *  bodies that moved with the shared translation of most (a scrolling root) stay as they
     *  are while the world's origin moves. Off: every body is looked at before every step in
     *  which any node anywhere moved, the way the world first worked (kept to measure against
     *  and to test with). Both place every body alike. */
    void setIncrementalSync(bool on);
    bool isIncrementalSync() const { return _incremental; }
    /** What the last sync before a step did (for tests and benchmarks). */
    struct SyncStats {
        unsigned int movedNodes = 0;   // nodes above bodies that moved since the sync before
        unsigned int bodiesLooked = 0; // bodies whose pose was taken from their nodes
        bool originShifted = false;    // the origin moved instead of the bodies
    };
    const SyncStats& getLastSyncStats() const { return _syncStats; }

    /** Outlines every shape taking part through draw, in world coordinates, each in the colour
     *  of its category (debugColorForCategory); a sensor at 60 % of that brightness. */
    void debugDraw(const PhysicsDebugDraw& draw) const;
    /** The outline colour of a category bitmask, by its lowest bit: bit 0 (1) green, bit 1 (2)
     *  sky blue, bit 2 (4) red, bit 3 (8) yellow, bit 4 (16) magenta, bit 5 (32) orange, bit 6
     *  (64) violet, bit 7 (128) teal, and again from green for higher bits; no bit grey; every
     *  bit (the default, no category chosen) white. */
    static Color4F debugColorForCategory(unsigned int categoryBitmask);
    /** A flag for the renderer (--physics-debug); the world itself draws nothing. */
    void setDebugDrawEnabled(bool enabled) { _debugDrawEnabled = enabled; }
    bool isDebugDrawEnabled() const { return _debugDrawEnabled; }

private:
    friend class Node;
    friend class PhysicsBody;
    friend class PhysicsShape;
    friend class PhysicsShapePolygon;
    struct ContactRecord;
    /** A node above bodies that moved since the last step. */
    struct MovedNode {
        Node* node;    // null once it left the scene
        bool move;     // only its position changed, and from is its translation before
        Vec2 fromMove; // the node-to-parent translation before the first change
    };
    /** A frame node (see PhysicsBody::_frameNode) and its world origin at the last sync. */
    struct FrameTrack {
        Node* node;      // not retained: valid while the frames are (see assignFrames)
        double x, y;     // its world origin now
        double dx, dy;   // how far it moved in the last sync
        bool known;      // the origin is finite
        bool movedKnown; // dx, dy are (the origin was finite before and after)
        bool fresh;      // found in this sync: no move known yet
    };

    // bodies (PhysicsWorld_bodies.cpp)
    void attachBody(PhysicsBody* body);
    void detachBody(PhysicsBody* body);
    /** Brings body's Chipmunk state in line with its requested state now, or after the step. */
    void requestSync(PhysicsBody* body);
    void flush();
    void syncBody(PhysicsBody* body);
    void addToSpace(PhysicsBody* body);
    void removeFromSpace(PhysicsBody* body);
    void applyBodyType(PhysicsBody* body);
    void removeShapeFromSpace(PhysicsShape* shape);
    /** A body or shape dies while Chipmunk still holds it (a missing retain somewhere). */
    void forgetBody(PhysicsBody* body);
    void forgetShape(PhysicsShape* shape);
    void freeOrphans();
    /** A Chipmunk point in scene space. */
    Vec2 toScene(double x, double y) const;
    bool isLive(const PhysicsShape* shape) const;
    /** Keeps the node counts, the watched list and the dirty mark of body in line with where
     *  it is now (after it joined, left or changed). */
    void noteBodyChanged(PhysicsBody* body);
    /** Puts body in the watched list, or takes it out, by its kind now (body is taking part). */
    void noteBodyWatch(PhysicsBody* body);
    /** body is looked at before the next step. */
    void markBodyDirty(PhysicsBody* body);
    void dropFromLists(PhysicsBody* body);

    // sync with the nodes (PhysicsWorld_sync.cpp)
    /** A stamp no world has used yet. */
    static unsigned long long newMoveStamp();
    /** Node: node's transform is about to change (move: only its position). */
    void noteNodeMoved(Node* node, bool move);
    /** Node: node leaves the scene; it is no longer in the list of moved nodes. */
    void forgetMovedNode(Node* node);
    void syncBeforeStep(float dt);
    /** Every body looked at whenever any node moved (incremental sync off). */
    void syncAllBodies(float dt);
    void syncMovedBodies(float dt);
    /** The per-body part of both syncs: puts the bodies in list (whose poses are taken) where
     *  their nodes are, the world's origin having moved by shift. */
    void placeBodies(const std::vector<PhysicsBody*>& list, double shiftX, double shiftY, float dt,
                     bool tracked);
    /** Finds the frame node of every static body (see PhysicsBody::_frameNode). */
    void assignFrames();
    void writeBackAfterStep();

    // contacts (PhysicsWorld_contacts.cpp)
    friend struct PhysicsWorldCallbacks; // the Chipmunk handlers
    void installHandlers();
    void markAllRecordsDead();
    void deleteAllRecords();
    bool onBegin(cpArbiter* arb);
    bool onPreSolve(cpArbiter* arb);
    void onPostSolve(cpArbiter* arb);
    void onSeparate(cpArbiter* arb);
    void fillContactData(cpArbiter* arb, ContactRecord* record);
    // The listeners a contact is told of now: those enabled and not paused, and for a separate
    // also those that heard the contact begin and were paused since.
    void collectListeners(std::vector<RefPtr<EventListenerPhysicsContact>>& out,
                          const ContactRecord* separating = nullptr) const;
    void keepContactAlive(const PhysicsContact& contact);
    void freeRecord(ContactRecord* record);
    void neutralizeRecords(const PhysicsShape* shape);

    Scene* _scene;                  // not owned: the scene owns the world
    cpSpace* _space = nullptr;      // owned
    cpBody* _queryBody = nullptr;   // owned; never in the space
    cpShape* _queryShape = nullptr; // owned; the box of rectangle queries
    bool _autoStep = true;
    bool _debugDrawEnabled = false;
    Vec2 _gravity = DEFAULT_GRAVITY;

    int _lock = 0; // > 0 while stepping, calling back or applying changes
    bool _flushing = false;
    bool _destroying = false;
    std::vector<PhysicsBody*> _attached;  // not retained: they leave when detached or dying
    std::vector<PhysicsBody*> _inSpace;   // not retained: each is attached or queued
    std::vector<PhysicsBody*> _queue;     // retained until applied
    std::vector<RefPtr<Ref>> _keepAlive;  // what the callbacks of this step touched
    std::vector<ContactRecord*> _records; // owned; one per reported contact
    struct Orphan {
        cpBody* body; // may be null (a lone shape)
        std::vector<cpShape*> shapes;
    };
    std::vector<Orphan> _orphans;           // Chipmunk objects whose owners died while locked
    unsigned long long _syncedRevision = 0; // Node::transformRevision() after the last sync
    bool _forceSync = true;
    bool _followersMoving = false;          // a static body was given a velocity by the last sync
    bool _framesDirty = true;               // a body joined, left or changed its kind
    unsigned long long _framesRevision = 0; // Node::treeRevision() (bodyTreeRevision() when
                                            // incremental) when frames were found

    // The incremental sync. A node above a body reports its moves; the list holds each once
    // per step, under the world's current stamp (unique among all worlds).
    bool _incremental = true;
    bool _lookAll = true; // the next sync looks at every body (switched on, or never synced)
    unsigned long long _moveStamp = 0;
    std::vector<MovedNode> _moved;
    std::vector<PhysicsBody*> _dirty;   // not retained: bodies leave it when they leave the space
    std::vector<PhysicsBody*> _watched; // not retained: simulated or pinned bodies in the space
    std::vector<FrameTrack> _frames;    // the distinct frame nodes of static bodies
    unsigned long long _lookSerial = 0; // bumped by every sync; marks the bodies it looked at
    std::size_t _framedBodies = 0;      // bodies with a frame node
    SyncStats _syncStats;
    // The scene point at Chipmunk's origin. When most bodies move by one translation (the
    // world's root scrolls), the origin moves instead of them, so Chipmunk sees them still.
    double _originX = 0.0, _originY = 0.0;
};

} // namespace vexa
