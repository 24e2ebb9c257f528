/*
 * Looks up each body through its shape at call time; a missing shape gives null.
 */
#include "engine/physics/PhysicsContact.h"

#include "engine/physics/PhysicsShape.h"

namespace vexa {

PhysicsBody* PhysicsContact::getBodyA() const {
    return _shapeA ? _shapeA->getBody() : nullptr;
}

PhysicsBody* PhysicsContact::getBodyB() const {
    return _shapeB ? _shapeB->getBody() : nullptr;
}

} // namespace vexa
