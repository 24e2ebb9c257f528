/*
 * Builds a thick line whose area and moment come from the stored end points, with half the
 * thickness passed to Chipmunk as the radius.
 */
#include "engine/physics/PhysicsShapeEdgeSegment.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <new>

namespace vexa {

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const PhysicsMaterial& material, float thickness) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(thickness) || thickness < 0.0f)
        return nullptr;
    auto* s = new (std::nothrow) PhysicsShapeEdgeSegment();
    if (!s) return nullptr;
    s->_a = a;
    s->_b = b;
    s->_thickness = thickness;
    if (s->initShape(cpSegmentShapeNew(nullptr, cpv(a.x, a.y), cpv(b.x, b.y), thickness * 0.5), material)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

float PhysicsShapeEdgeSegment::computeArea() const {
    // The round ends count: points 10 apart with thickness 2 have radius 1 and an area of 20 + pi,
    // about 23.14. With thickness 0 the area, and so the mass, is 0.
    return static_cast<float>(cpAreaForSegment(cpv(_a.x, _a.y), cpv(_b.x, _b.y), _thickness * 0.5));
}

float PhysicsShapeEdgeSegment::computeMoment(float mass) const {
    if (!(mass > 0.0f)) return 0.0f;
    return static_cast<float>(cpMomentForSegment(mass, cpv(_a.x, _a.y), cpv(_b.x, _b.y), _thickness * 0.5));
}

} // namespace vexa
