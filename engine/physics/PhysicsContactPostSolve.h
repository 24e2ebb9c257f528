#pragma once
// PhysicsContactPostSolve: what the solver did with a contact in this step, handed to
// post-solve callbacks. Valid only during the callback.

#include "engine/base/Vec2.h"

struct cpArbiter;

namespace vexa {

class PhysicsContactPostSolve {
public:
    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;
    /** The impulse the solver applied in this step (world units x mass / second). */
    Vec2 getTotalImpulse() const;

private:
    friend class PhysicsWorld;
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    cpArbiter* _arbiter; // not owned
};

} // namespace vexa
