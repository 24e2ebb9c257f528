#pragma once
// AABB: an axis-aligned box given by its two corners; empty until a point is added.

#include "engine/base/Mat4.h"
#include "engine/base/Vec3.h"

namespace vexa {

struct AABB {
    Vec3 min;
    Vec3 max;

    AABB() { reset(); }
    AABB(const Vec3& mn, const Vec3& mx) : min(mn), max(mx) {}

    void reset();
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void addPoint(const Vec3& p);
    void merge(const AABB& o);
    Vec3 getCenter() const { return (min + max) * 0.5f; }
    /** The 8 corners, bottom face first. */
    void getCorners(Vec3 out[8]) const;
    bool containPoint(const Vec3& p) const;
    /** Replaces this box by the axis-aligned box around its 8 transformed corners. */
    void transform(const Mat4& mat);
};

} // namespace vexa
