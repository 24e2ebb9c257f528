#pragma once
// PhysicsContactPreSolve: the solve data of a contact before the solver runs in this step,
// handed to pre-solve callbacks. Valid only during the callback.

#include "engine/base/Vec2.h"

struct cpArbiter;

namespace vexa {

class PhysicsContactPreSolve {
public:
    /** The combined restitution and friction the solver will use in this step. */
    float getRestitution() const;
    void setRestitution(float restitution);
    float getFriction() const;
    void setFriction(float friction);
    /** The relative surface velocity (a conveyor belt), world units per second. */
    Vec2 getSurfaceVelocity() const;
    void setSurfaceVelocity(const Vec2& velocity);
    /** Ignores the pair from now until the shapes separate (separate still arrives). */
    void ignore();

private:
    friend class PhysicsWorld;
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    cpArbiter* _arbiter; // not owned
};

} // namespace vexa
