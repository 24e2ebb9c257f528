#pragma once
// PhysicsShapeEdgeSegment: a line from a to b (in the body's space) with a thickness: the shape
// is every point within thickness / 2 of the line, so its ends are round.

#include "engine/physics/PhysicsShape.h"

namespace vexa {

class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    /** Null when a value is not finite or the thickness is negative. */
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                           float thickness = 1.0f);

    const Vec2& getPointA() const { return _a; }
    const Vec2& getPointB() const { return _b; }
    float getThickness() const { return _thickness; }
    Vec2 getCenter() const override { return (_a + _b) * 0.5f; }

protected:
    float computeArea() const override;
    float computeMoment(float mass) const override;

private:
    PhysicsShapeEdgeSegment() : PhysicsShape(Type::EDGESEGMENT) {}
    Vec2 _a, _b;
    float _thickness = 0.0f; // design units
};

} // namespace vexa
