/*
 * Reads the solver's results for one contact straight from its Chipmunk arbiter, narrowing them to
 * float. Nothing is cached, so each getter needs an arbiter that is still valid.
 */
#include "engine/physics/PhysicsContactPostSolve.h"

#include <chipmunk/chipmunk.h>

namespace vexa {

float PhysicsContactPostSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPostSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const {
    cpVect v = cpArbiterGetSurfaceVelocity(_arbiter);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

Vec2 PhysicsContactPostSolve::getTotalImpulse() const {
    cpVect v = cpArbiterTotalImpulse(_arbiter);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

} // namespace vexa
