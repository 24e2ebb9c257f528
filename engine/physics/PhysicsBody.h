#pragma once
// PhysicsBody: a rigid body in a node's physics slot (the node retains it; it retains its
// shapes). It takes part while its node is attached under a scene with a physics world and it is
// enabled. Before each step static bodies, and dynamic ones with gravity off, are put where their
// nodes are; dynamic bodies with gravity on simulate and write their position back into their
// nodes. Changes asked during a step or a contact callback apply right after it. Main thread only.

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsMaterial.h"

#include <vector>

struct cpBody;

namespace vexa {

class Node;
class PhysicsShape;
class PhysicsWorld;
class Scene;

class PhysicsBody : public Ref {
public:
    static constexpr unsigned int ALL_BITS = 0xFFFFFFFFu;
    /** Mass used to simulate a dynamic body whose mass is 0 (no density, or set to 0). */
    static constexpr float DEFAULT_MASS = 1.0f;
    /** Moment used to simulate a rotating dynamic body whose moment is 0. */
    static constexpr float DEFAULT_MOMENT = 200.0f;
    /** The largest move (design units) of a static body in one step that counts as motion;
     *  a larger one (a reset, a reposition) is a teleport without velocity. */
    static constexpr float MAX_FOLLOW_STEP = 64.0f;

    /** A body without shapes: dynamic, gravity on, rotation on, enabled. */
    static PhysicsBody* create();
    /** A body with one shape (see the shape classes); null when the shape is refused. */
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                          float thickness = 1.0f);
    ~PhysicsBody() override;

    // ---- shapes -------------------------------------------------------------------------
    /** Adds shape (retained) and returns it; null when shape is null or already belongs to a
     *  body. A body already in the world gets the shape into the world at once (or right after
     *  the step). */
    PhysicsShape* addShape(PhysicsShape* shape);
    /** Takes shape off the body; its contacts separate. Nothing when it is not this body's. */
    void removeShape(PhysicsShape* shape);
    /** Removes every shape with this tag. */
    void removeShapeByTag(int tag);
    void removeAllShapes();
    /** The shapes in the order they were added (not retained for the caller). */
    const std::vector<PhysicsShape*>& getShapes() const { return _shapes; }
    /** The first shape with this tag, or null. */
    PhysicsShape* getShape(int tag) const;
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.front(); }

    // ---- membership ---------------------------------------------------------------------
    /** The node whose physics slot holds the body (not owned), or null. */
    Node* getNode() const { return _node; }
    /** The world of the scene the node is attached under, or null (also while disabled). */
    PhysicsWorld* getWorld() const { return _world; }
    /** A disabled body stays on its node but takes no part in the world: its contacts
     *  separate and it meets nothing until enabled again. */
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    // ---- motion -------------------------------------------------------------------------
    // A static body, and a dynamic body with gravity off, does not simulate: before the step it
    // is put where its node is (moving ancestors included) and never moves its node. A static
    // body meets simulated bodies with the velocity of that move, so a moving platform carries
    // what stands on it (a jump of more than MAX_FOLLOW_STEP in one step is a teleport).
    // A dynamic body with gravity on simulates; after the step its
    // position (and rotation, when rotation is on) is written into its node's local transform
    // through the parent's world transform. When code or an action moved the node since then,
    // the body is first moved to the node, keeping its velocity.
    /** Static (false) or dynamic (true). Two static bodies never meet. Switching between the
     *  two ends the body's contacts (separate); they begin again if the shapes still touch. */
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    /** Gravity acts on a dynamic body only while on; off makes it follow its node. Contacts
     *  in progress go on across the switch. */
    void setGravityEnable(bool enabled);
    bool isGravityEnabled() const { return _gravity; }
    /** Whether contacts may turn a simulated body (off: infinite moment, and the node's
     *  rotation is never written). */
    void setRotationEnable(bool enabled);
    bool isRotationEnabled() const { return _rotation; }
    /** True for a dynamic body with gravity on (the bodies that move their nodes). */
    bool isSimulated() const { return _dynamic && _gravity; }

    /** Design units per second. A body that does not simulate keeps the value without moving
     *  by it; a simulated body starts from it. */
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    /** Radians per second, counter-clockwise. */
    void setAngularVelocity(float omega);
    float getAngularVelocity() const;
    /** Clears the force and torque gathered for the next step. */
    void resetForces();

    /** The mass: set with setMass, else the sum of the solid shapes' masses (may be 0; a
     *  simulated body then moves with DEFAULT_MASS). A negative value counts as 0. */
    void setMass(float mass);
    float getMass() const;
    /** The moment of inertia: set with setMoment, else the shapes' (scaled to a mass set with
     *  setMass). 0 simulates with DEFAULT_MOMENT while rotation is on. */
    void setMoment(float moment);
    float getMoment() const;

    // ---- placement ----------------------------------------------------------------------
    // The body's origin is the point the node's position places (its anchor point) in world
    // space plus the position offset; its rotation is the node's world rotation (mirroring by a
    // negative scale is not a rotation) plus the rotation offset. Scale is never applied: shapes
    // are in design units.
    /** Added to the node's anchor point in world space (world units, not rotated). */
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }
    /** Degrees clockwise, like node rotation, added to the node's world rotation. */
    void setRotationOffset(float degrees);
    float getRotationOffset() const { return _rotationOffset; }
    /** The body's origin in world space: where the world has it, else where its node puts it. */
    Vec2 getPosition() const;
    /** The body's angle in degrees clockwise (world). */
    float getRotation() const;

    /** Pins the body to ancestor (a bone's armature node): the node's placement relative to
     *  ancestor is taken once, when the body first joins a world under it (or at this call when
     *  it is in one); afterwards the body moves with ancestor and everything above it but not
     *  with the nodes in between or the node itself (a bone driven by an animation). Offsets
     *  still apply, so the owner can add the bone's motion itself. Not retained; while it is not
     *  an ancestor of the node the body follows its node. Null (the default) follows the node. */
    void setFollowAncestor(Node* ancestor);
    Node* getFollowAncestor() const { return _followAncestor; }

    // ---- filtering (applied to every current shape; later shapes keep their own) ---------
    void setCategoryBitmask(unsigned int bits);
    /** The value last given to the body (ALL_BITS before). */
    unsigned int getCategoryBitmask() const { return _category; }
    void setCollisionBitmask(unsigned int bits);
    unsigned int getCollisionBitmask() const { return _collision; }
    void setContactTestBitmask(unsigned int bits);
    unsigned int getContactTestBitmask() const { return _contactTest; }
    void setGroup(int group);
    int getGroup() const { return _group; }

    /** The owning game object (not owned). The world retains it during contact callbacks;
     *  the owner must clear it before it dies. */
    void setUserData(Ref* owner) { _userData = owner; }
    Ref* getUserData() const { return _userData; }

    // Called by Node; not for game code.
    /** The body was put into node's physics slot (null when taken out). */
    void onNodeChanged(Node* node);
    /** The body's node was attached under scene (the body joins its physics world). */
    void onNodeAttachedToScene(Scene* scene);
    /** The body's node left scene (the body leaves its physics world). */
    void onNodeDetachedFromScene(Scene* scene);

protected:
    PhysicsBody() = default;
    bool init();
    Node* _node = nullptr; // not owned: the node owns the body

private:
    friend class PhysicsShape;
    friend class PhysicsShapePolygon;
    friend class PhysicsWorld;

    struct Pose {
        Vec2 position; // world
        float angle;   // radians, counter-clockwise
        bool operator==(const Pose& o) const { return position == o.position && angle == o.angle; }
    };

    /** The world transform of the node as the body follows it. */
    Mat4 followedNodeToWorld() const;
    /** Where the node puts the body. */
    Pose poseFromNode() const;
    /** Asks the world to bring Chipmunk in line with the requested state. */
    void requestSync();
    /** Recomputes and, when in the world as a simulated body, applies mass and moment. */
    void updateMass();
    void captureFollow();
    bool wantsSpace() const;

    cpBody* _cpBody = nullptr;           // owned
    PhysicsWorld* _world = nullptr;      // the node's scene's world; not owned
    PhysicsWorld* _spaceWorld = nullptr; // the world whose space holds _cpBody; not owned
    std::vector<PhysicsShape*> _shapes;  // retained
    std::vector<PhysicsShape*> _removed; // retained; taken off, still in the space
    Ref* _userData = nullptr;            // not owned; may be null

    bool _enabled = true;
    bool _dynamic = true;
    bool _gravity = true;
    bool _rotation = true;
    bool _cpSimulated = false; // the Chipmunk body is dynamic
    bool _cpStatic = false;    // the Chipmunk body is static (neither: kinematic)
    bool _dying = false;

    Vec2 _velocity; // stored while not simulated
    float _angularVelocity = 0.0f;
    float _mass = -1.0f;   // set with setMass, or -1
    float _moment = -1.0f; // set with setMoment, or -1
    Vec2 _positionOffset;
    float _rotationOffset = 0.0f; // degrees clockwise

    Node* _followAncestor = nullptr; // not owned; checked against the node's ancestors
    bool _followCaptured = false;
    Mat4 _followLocal; // node to ancestor, taken once

    Pose _lastPose{}; // the node's pose after the last sync or write-back
    Pose _syncPose{}; // scratch of the sync before a step
    bool _syncValid = false;
    bool _followMoving = false; // a static body given a velocity by the last sync
    // The frame a static body's riders move in: the nearest node, from the body's own node
    // up, that holds a simulated body below it (null: none does). Its move is not the body's
    // own motion, since the riders are put there by it as well. Valid while the world's
    // frames are (they are found again whenever the scene graph changes).
    Node* _frameNode = nullptr;
    Vec2 _frameOrigin;        // the frame node's world origin at the last sync
    bool _frameKnown = false; // _frameOrigin belongs to _frameNode (incremental sync: the frame
                              // was this body's at the sync before, with a finite origin)
    int _frameIndex = -1;     // the frame's entry in the world's frame list (incremental sync)
    std::size_t _attachedIndex = 0;
    std::size_t _spaceIndex = 0;

    // The incremental sync's bookkeeping (see PhysicsWorld::setIncrementalSync).
    static constexpr std::size_t NOT_WATCHED = static_cast<std::size_t>(-1);
    Node* _countedOn = nullptr;              // the node whose body count holds this body (while in a space)
    bool _dirtyQueued = false;               // in the world's list of bodies to look at before the next step
    std::size_t _watchedIndex = NOT_WATCHED; // in the world's list of simulated or pinned bodies
    unsigned long long _lookSerial = 0;      // the last sync that looked at the body

    unsigned int _category = ALL_BITS;
    unsigned int _collision = ALL_BITS;
    unsigned int _contactTest = ALL_BITS;
    int _group = 0;
};

} // namespace vexa
