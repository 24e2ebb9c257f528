#pragma once
// PhysicsShapeBox: an axis-aligned rectangle (in the body's space) centred on its offset.
// It is a polygon of 4 points, so its outline can also be replaced with setPoints.

#include "engine/base/Size.h"
#include "engine/physics/PhysicsShapePolygon.h"

namespace vexa {

class PhysicsShapeBox : public PhysicsShapePolygon {
public:
    /** Null when a side is not positive or not finite. */
    static PhysicsShapeBox* create(const Size& size,
                                   const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                   const Vec2& offset = Vec2::ZERO);

    /** The size of the current outline's bounding box. */
    Size getSize() const;

private:
    PhysicsShapeBox() : PhysicsShapePolygon(Type::BOX) {}
};

} // namespace vexa
