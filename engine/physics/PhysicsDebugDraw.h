#pragma once
// PhysicsDebugDraw: the callbacks through which PhysicsWorld::debugDraw outlines every shape in
// world coordinates (a renderer turns them into lines). A polygon arrives as its closed list of
// edges; empty callbacks are skipped.

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

#include <functional>

namespace vexa {

struct PhysicsDebugDraw {
    /** An edge from a to b; radius is half the thickness (0 for polygon edges). */
    std::function<void(const Vec2& a, const Vec2& b, float radius, const Color4F& color)> drawSegment;
    /** A circle; angle (radians, counter-clockwise) shows the body's rotation. */
    std::function<void(const Vec2& center, float radius, float angle, const Color4F& color)> drawCircle;
};

} // namespace vexa
