#pragma once
// PhysicsShapeCircle: a circle of a radius around its offset (in the body's space).

#include "engine/physics/PhysicsShape.h"

namespace vexa {

class PhysicsShapeCircle : public PhysicsShape {
public:
    /** Null when the radius is not positive or a value is not finite. */
    static PhysicsShapeCircle* create(float radius,
                                      const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);

    float getRadius() const { return _radius; }
    const Vec2& getOffset() const { return _offset; }
    Vec2 getCenter() const override { return _offset; }

protected:
    float computeArea() const override;
    float computeMoment(float mass) const override;

private:
    PhysicsShapeCircle() : PhysicsShape(Type::CIRCLE) {}
    float _radius = 0.0f; // design units
    Vec2 _offset;
};

} // namespace vexa
