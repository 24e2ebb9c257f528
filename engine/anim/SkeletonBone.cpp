/*
 * Derives the angle and axis lengths from the matrix columns: (a, c) is the x axis, (b, d) the y
 * axis in skeleton space.
 */
#include "engine/anim/SkeletonBone.h"

#include <cmath>

namespace vexa {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
} // namespace

float SkeletonBone::getWorldRotation() const {
    return std::atan2(_c, _a) * kRadToDeg;
}

float SkeletonBone::getWorldScaleX() const {
    return std::sqrt(_a * _a + _c * _c);
}

float SkeletonBone::getWorldScaleY() const {
    return std::sqrt(_b * _b + _d * _d);
}

} // namespace vexa
