/*
 * Reads and overrides one contact's solve values directly in its Chipmunk arbiter, with no copy
 * kept here. The setters drop NaN and infinite input, leaving the earlier value in place.
 */
#include "engine/physics/PhysicsContactPreSolve.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

namespace vexa {

float PhysicsContactPreSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

void PhysicsContactPreSolve::setRestitution(float restitution) {
    // A NaN let in here would spread through the impulses into body velocities; negative values do
    // pass.
    if (std::isfinite(restitution)) cpArbiterSetRestitution(_arbiter, restitution);
}

float PhysicsContactPreSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

void PhysicsContactPreSolve::setFriction(float friction) {
    if (std::isfinite(friction)) cpArbiterSetFriction(_arbiter, friction);
}

Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const {
    cpVect v = cpArbiterGetSurfaceVelocity(_arbiter);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity) {
    // One bad component rejects the whole vector: (5, NaN) changes neither x nor y.
    if (std::isfinite(velocity.x) && std::isfinite(velocity.y))
        cpArbiterSetSurfaceVelocity(_arbiter, cpv(velocity.x, velocity.y));
}

void PhysicsContactPreSolve::ignore() {
    cpArbiterIgnore(_arbiter);
}

} // namespace vexa
