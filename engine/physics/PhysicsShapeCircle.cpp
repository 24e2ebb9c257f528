/*
 * Builds a circle shape and computes its area and moment from the stored radius and offset, the
 * same values handed to Chipmunk.
 */
#include "engine/physics/PhysicsShapeCircle.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <new>

namespace vexa {

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return nullptr;
    auto* s = new (std::nothrow) PhysicsShapeCircle();
    if (!s) return nullptr;
    s->_radius = radius;
    s->_offset = offset;
    if (s->initShape(cpCircleShapeNew(nullptr, radius, cpv(offset.x, offset.y)), material)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

float PhysicsShapeCircle::computeArea() const {
    return static_cast<float>(cpAreaForCircle(0.0, _radius));
}

float PhysicsShapeCircle::computeMoment(float mass) const {
    if (!(mass > 0.0f)) return 0.0f;
    // The offset adds to the moment, which is taken about the body's origin: mass 3, radius 2 and
    // offset (4, 0) give 3 x (2 + 16) = 54.
    return static_cast<float>(cpMomentForCircle(mass, 0.0, _radius, cpv(_offset.x, _offset.y)));
}

} // namespace vexa
