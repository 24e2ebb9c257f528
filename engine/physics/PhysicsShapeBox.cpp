/*
 * Builds a rectangle as a four-corner polygon around its offset and measures it back from the
 * stored hull, so getSize follows a later setPoints instead of the size given to create.
 */
#include "engine/physics/PhysicsShapeBox.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                         const Vec2& offset) {
    if (!(size.width > 0.0f) || !(size.height > 0.0f) || !std::isfinite(size.width) ||
        !std::isfinite(size.height))
        return nullptr;
    auto* s = new (std::nothrow) PhysicsShapeBox();
    float hw = size.width * 0.5f, hh = size.height * 0.5f;
    const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    if (s && s->initPolygon(corners, 4, material, offset)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Size PhysicsShapeBox::getSize() const {
    const auto& pts = getPoints();
    if (pts.empty()) return Size::ZERO;
    // Seeded from the first point rather than from zero, as an outline reaching from x = 8 to 12
    // would otherwise measure 12 wide instead of 4.
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x1 - x0, y1 - y0};
}

} // namespace vexa
