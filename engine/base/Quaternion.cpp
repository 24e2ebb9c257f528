/*
 * Converts rotations between a z angle, a matrix and unit quaternions, and composes them. Half
 * angles go into the four components, so getZAngle() doubles them again through products and
 * assumes unit length. Degenerate input ends as the identity instead of spreading NaN.
 */
#include "engine/base/Quaternion.h"

#include "engine/base/Mat4.h"

#include <cmath>

namespace vexa {

Quaternion Quaternion::fromAxisZ(float angle) {
    return {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)};
}

Quaternion Quaternion::fromRotationMatrix(const Mat4& mat) {
    const float* m = mat.m;
    Vec3 cx(m[0], m[1], m[2]), cy(m[4], m[5], m[6]), cz(m[8], m[9], m[10]);
    float sx = cx.length(), sy = cy.length(), sz = cz.length();
    const float eps = 1e-12f;
    // The negated comparisons also catch NaN lengths, which a plain sx <= eps would let through to
    // the divisions.
    if (!(sx > eps) || !(sy > eps) || !(sz > eps) || !std::isfinite(sx + sy + sz)) return {};
    // A negative determinant means a mirrored basis, which no quaternion can express; negating sx
    // flips the x column and leaves a proper rotation.
    if (mat.determinant() < 0.0f) sx = -sx;
    cx = cx / sx;
    cy = cy / sy;
    cz = cz / sz;
    // Shepperd's method: pick the largest diagonal term for a stable square root.
    float trace = cx.x + cy.y + cz.z;
    Quaternion q;
    if (trace > 0.0f) {
        // For the identity, trace is 3, so s = 0.25 and w = 1.
        float s = 0.5f / std::sqrt(trace + 1.0f);
        q.w = 0.25f / s;
        q.x = (cy.z - cz.y) * s;
        q.y = (cz.x - cx.z) * s;
        q.z = (cx.y - cy.x) * s;
    } else if (cx.x > cy.y && cx.x > cz.z) {
        // A half turn about x has trace -1 and lands here: s = 4, giving x = 1 and w = 0.
        float s = 2.0f * std::sqrt(1.0f + cx.x - cy.y - cz.z);
        q.w = (cy.z - cz.y) / s;
        q.x = 0.25f * s;
        q.y = (cy.x + cx.y) / s;
        q.z = (cz.x + cx.z) / s;
    } else if (cy.y > cz.z) {
        float s = 2.0f * std::sqrt(1.0f + cy.y - cx.x - cz.z);
        q.w = (cz.x - cx.z) / s;
        q.x = (cy.x + cx.y) / s;
        q.y = 0.25f * s;
        q.z = (cz.y + cy.z) / s;
    } else {
        float s = 2.0f * std::sqrt(1.0f + cz.z - cx.x - cy.y);
        q.w = (cx.y - cy.x) / s;
        q.x = (cz.x + cx.z) / s;
        q.y = (cz.y + cy.z) / s;
        q.z = 0.25f * s;
    }
    q.normalize();
    if (!std::isfinite(q.x + q.y + q.z + q.w)) return {};
    return q;
}

// The product applies q first, then this rotation, so swapping the operands changes the result.
Quaternion Quaternion::operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

float Quaternion::getZAngle() const {
    // Rotation of the x axis projected into the plane.
    float siny = 2.0f * (w * z + x * y);
    float cosy = 1.0f - 2.0f * (y * y + z * z);
    // The result lies within -pi to pi: fromAxisZ(3 * pi / 2) reads back as about -pi / 2.
    return std::atan2(siny, cosy);
}

void Quaternion::normalize() {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 0.0f || !std::isfinite(n)) {
        *this = Quaternion();
        return;
    }
    x /= n;
    y /= n;
    z /= n;
    w /= n;
}

} // namespace vexa
