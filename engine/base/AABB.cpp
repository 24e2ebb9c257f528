/*
 * Grows and queries a box by comparing coordinates one axis at a time. The empty box is stored
 * inverted, with min above max, which lets addPoint work without a special case; merge and
 * transform must test for it before they use the corners.
 */
#include "engine/base/AABB.h"

#include <algorithm>
#include <limits>

namespace vexa {

void AABB::reset() {
    const float big = std::numeric_limits<float>::max();
    // With these extremes the first point added becomes both min and max.
    min = Vec3(big, big, big);
    max = Vec3(-big, -big, -big);
}

void AABB::addPoint(const Vec3& p) {
    min = Vec3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vec3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

void AABB::merge(const AABB& o) {
    // The inverted corners of an empty box, taken as points, would stretch this box across the
    // whole float range.
    if (o.isEmpty()) return;
    addPoint(o.min);
    addPoint(o.max);
}

void AABB::getCorners(Vec3 out[8]) const {
    out[0] = Vec3(min.x, min.y, min.z);
    out[1] = Vec3(max.x, min.y, min.z);
    out[2] = Vec3(max.x, max.y, min.z);
    out[3] = Vec3(min.x, max.y, min.z);
    out[4] = Vec3(min.x, min.y, max.z);
    out[5] = Vec3(max.x, min.y, max.z);
    out[6] = Vec3(max.x, max.y, max.z);
    out[7] = Vec3(min.x, max.y, max.z);
}

bool AABB::containPoint(const Vec3& p) const {
    // Borders count as inside; an empty box contains nothing.
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

void AABB::transform(const Mat4& mat) {
    if (isEmpty()) return;
    Vec3 corners[8];
    // The corners are copied out first because reset overwrites min and max.
    getCorners(corners);
    reset();
    for (const Vec3& c : corners)
        addPoint(mat.transformPoint(c));
}

} // namespace vexa
