/*
 * Does component-wise arithmetic on triples of floats, plus dot and cross products, length and
 * normalising. The const operators return new triples, while += and -= change the left operand and
 * return it, so they chain. The xy() accessor and the explicit Vec2 constructor convert to and
 * from 2D, and depth is lost on the way down.
 */
#pragma once
// Vec3: a 3D point or vector; z is depth (the map layers lie at z 0, -500, -1000).

#include "engine/base/Vec2.h"

#include <cmath>

namespace vexa {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a 2D value gains a depth only where the caller asks for it; left out, z is 0.
    constexpr explicit Vec3(const Vec2& v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static const Vec3 ZERO;
    static const Vec3 ONE;

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Operand order matters: x axis cross y axis gives (0, 0, 1), and swapping them gives (0, 0,
    // -1).
    constexpr Vec3 cross(const Vec3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    Vec3 getNormalized() const {
        // Testing the length first avoids 0 / 0: (0, 3, 4) has length 5 and gives (0, 0.6, 0.8),
        // zero stays zero.
        float l = length();
        return l > 0.0f ? Vec3(x / l, y / l, z / l) : Vec3();
    }
    constexpr Vec2 xy() const { return {x, y}; }
};

inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::ONE{1.0f, 1.0f, 1.0f};

} // namespace vexa
