/*
 * Carries four floats with exact comparison, built from separate components or from a Vec3 plus w.
 */
#pragma once
// Vec4: a homogeneous point (w = 1) or vector (w = 0).

#include "engine/base/Vec3.h"

namespace vexa {

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    // Drops w without dividing by it, so (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vec3 xyz() const { return {x, y, z}; }
};

} // namespace vexa
