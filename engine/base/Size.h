/*
 * Holds a width and height pair with component-wise arithmetic; the operators return new values
 * and leave their operands unchanged.
 */
#pragma once
// Size: a width and a height in design units.

#include "engine/base/Vec2.h"

namespace vexa {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, so a point is not silently accepted where a size is expected.
    constexpr explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    static const Size ZERO;

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    // Compares floats exactly, so sizes that differ only by rounding are unequal.
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Vec2 toVec2() const { return {width, height}; }
};

// Defined outside the struct because Size must be complete before a constexpr object of it can be
// built.
inline constexpr Size Size::ZERO{0.0f, 0.0f};

} // namespace vexa
