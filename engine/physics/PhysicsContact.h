#pragma once
// PhysicsContact: two touching shapes as the world reports them to listeners, owned by the world
// from the begin callback to the separate callback (keep no pointer beyond). Shape A is the one
// created first, so the order holds for the whole contact, and the normal points from A to B.
// During a callback the world retains both shapes, both bodies and their user-data objects.

#include "engine/base/Vec2.h"

namespace vexa {

class PhysicsBody;
class PhysicsShape;
class PhysicsWorld;

/** Where two shapes touch, in world space. */
struct PhysicsContactData {
    static constexpr int POINT_MAX = 2;
    Vec2 points[POINT_MAX]; // the first count entries are valid
    int count = 0;
    Vec2 normal; // unit vector from shape A toward shape B
};

class PhysicsContact {
public:
    enum class EventCode { NONE, BEGIN, PRESOLVE, POSTSOLVE, SEPARATE };

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    /** The shapes' bodies (null only for a shape its body gave up in an earlier step). */
    PhysicsBody* getBodyA() const;
    PhysicsBody* getBodyB() const;
    /** The points and the normal of the latest step in which the shapes touched (kept for
     *  the separate callback). */
    const PhysicsContactData* getContactData() const { return &_data; }
    EventCode getEventCode() const { return _eventCode; }
    /** True in a separate callback caused by a shape or body leaving the world (disabled,
     *  removed, its node detached) rather than by the shapes moving apart. */
    bool isRemoval() const { return _removal; }
    /** A pointer the listeners may keep with the contact (not owned). */
    void setData(void* data) { _userData = data; }
    void* getData() const { return _userData; }
    PhysicsWorld* getWorld() const { return _world; }

private:
    friend class PhysicsWorld;
    PhysicsContact() = default;
    PhysicsContact(const PhysicsContact&) = delete;
    PhysicsContact& operator=(const PhysicsContact&) = delete;

    PhysicsWorld* _world = nullptr;
    PhysicsShape* _shapeA = nullptr; // not owned; valid until separate
    PhysicsShape* _shapeB = nullptr;
    PhysicsContactData _data;
    EventCode _eventCode = EventCode::NONE;
    bool _removal = false;
    void* _userData = nullptr;
};

} // namespace vexa
