/*
 * Builds, combines, inverts and applies 4x4 float matrices. Storage is column-major: row r of
 * column c is m[c * 4 + r], and the translation sits in m[12] to m[14]. Points are columns on the
 * right, so a * b applies b first. Most factories start from the identity and overwrite only what
 * differs. The determinant and the inverse share one set of sub-determinants, and decompose() uses
 * the determinant's sign to detect mirroring.
 */
#include "engine/base/Mat4.h"

#include <cmath>
#include <cstring>

namespace vexa {

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Filled by a constructor at start-up, so static initialisers in other source files cannot rely on
// it yet.
const Mat4 Mat4::IDENTITY;

Mat4::Mat4() {
    std::memcpy(m, kIdentity, sizeof m);
}
Mat4::Mat4(const float* columnMajor16) {
    std::memcpy(m, columnMajor16, sizeof m);
}

Mat4 Mat4::createTranslation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::createScale(float sx, float sy, float sz) {
    Mat4 r;
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    return r;
}

// angle is in radians, and a positive one turns x towards y: a quarter turn takes (1, 0) to (0,
// 1).
Mat4 Mat4::createRotationZ(float angle) {
    Mat4 r;
    float c = std::cos(angle), s = std::sin(angle);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// q must have unit length, as it is not normalised here. With z = w = 0.7071, zz and wz are both
// 1, so m[0] is 0 and m[1] is 1: the quarter turn of createRotationZ.
Mat4 Mat4::createRotation(const Quaternion& q) {
    Mat4 r;
    float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    r.m[0] = 1 - yy - zz;
    r.m[1] = xy + wz;
    r.m[2] = xz - wy;
    r.m[4] = xy - wz;
    r.m[5] = 1 - xx - zz;
    r.m[6] = yz + wx;
    r.m[8] = xz + wy;
    r.m[9] = yz - wx;
    r.m[10] = 1 - xx - yy;
    return r;
}

Mat4 Mat4::createPerspective(float fovY, float aspect, float zNear, float zFar) {
    Mat4 r;
    // The identity's 1 in m[15] has to go, because w must become -z alone for the perspective
    // divide.
    std::memset(r.m, 0, sizeof r.m);
    // fovY is the full vertical angle in degrees; dividing by 360 halves it as it is converted to
    // radians. 90 gives f = 1.
    float f = 1.0f / std::tan(fovY * 3.14159265358979323846f / 360.0f);
    r.m[0] = f / aspect;
    r.m[5] = f;
    // Maps z = -zNear to depth -1 and z = -zFar to +1 after the divide. With 1 and 3, m[10] is -2
    // and m[14] is -3, so z = -3 gives 3 / 3 = 1. The two distances must differ.
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
    return r;
}

Mat4 Mat4::createOrthographic(float width, float height, float zNear, float zFar) {
    return createOrthographicOffCenter(-width / 2, width / 2, -height / 2, height / 2, zNear, zFar);
}

// Maps each range onto -1 to 1, so its two ends must differ. With left 0 and right 800, m[0] is
// 0.0025 and m[12] is -1: x = 0 lands on -1 and x = 800 on 1.
Mat4 Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                       float zFar) {
    Mat4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = 2 / (zNear - zFar);
    r.m[12] = (left + right) / (left - right);
    r.m[13] = (top + bottom) / (bottom - top);
    r.m[14] = (zNear + zFar) / (zNear - zFar);
    return r;
}

Mat4 Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    // Points from the target back to the eye, so the view looks down negative z. up must not be
    // parallel to it, or the cross product below vanishes.
    Vec3 zaxis = (eye - target).getNormalized();
    Vec3 xaxis = up.cross(zaxis).getNormalized();
    Vec3 yaxis = zaxis.cross(xaxis);
    Mat4 r;
    // The axes go into the rows, not the columns: this is the transpose, and so the inverse, of
    // the camera's rotation. The dot products then bring the eye to the origin.
    r.m[0] = xaxis.x;
    r.m[4] = xaxis.y;
    r.m[8] = xaxis.z;
    r.m[1] = yaxis.x;
    r.m[5] = yaxis.y;
    r.m[9] = yaxis.z;
    r.m[2] = zaxis.x;
    r.m[6] = zaxis.y;
    r.m[10] = zaxis.z;
    r.m[12] = -xaxis.dot(eye);
    r.m[13] = -yaxis.dot(eye);
    r.m[14] = -zaxis.dot(eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    }
    return r;
}

// Compares bits, not values: 0 and -0 count as different, and a NaN equals one with the same bits.
bool Mat4::operator==(const Mat4& o) const {
    return std::memcmp(m, o.m, sizeof m) == 0;
}

namespace {
// The 2x2 sub-determinants of the upper and lower halves that both the determinant and the
// inverse (Laplace expansion by complementary minors) are built from.
struct Minors {
    // The a values come from columns 0 and 1, the b values from columns 2 and 3, both over the row
    // pairs 01, 02, 03, 12, 13, 23. Thus a0 pairs with b5, a1 with b4 and so on, each covering the
    // rows the other leaves out.
    float a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14]) {}
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
} // namespace

float Mat4::determinant() const {
    return Minors(m).determinant();
}

// Inverts in place; on false the matrix is unchanged.
bool Mat4::inverse() {
    const Minors k(m);
    const float a0 = k.a0, a1 = k.a1, a2 = k.a2, a3 = k.a3, a4 = k.a4, a5 = k.a5;
    const float b0 = k.b0, b1 = k.b1, b2 = k.b2, b3 = k.b3, b4 = k.b4, b5 = k.b5;
    const float det = k.determinant();
    // The limit is absolute: a uniform scale of 1e-7 has determinant 1e-21 and is refused, while
    // 1e-6 passes. NaN slips through the first comparison, so isfinite is needed.
    if (std::fabs(det) <= 1e-20f || !std::isfinite(det)) return false;
    // Every entry needs the original elements, so the result is gathered apart and copied over at
    // the end.
    Mat4 inv;
    inv.m[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv.m[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv.m[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv.m[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    inv.m[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv.m[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv.m[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv.m[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    inv.m[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv.m[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv.m[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv.m[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    inv.m[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv.m[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv.m[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv.m[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;
    float s = 1.0f / det;
    for (float& v : inv.m)
        v *= s;
    *this = inv;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 r = *this;
    // A matrix that cannot be inverted yields the identity; callers that must know use inverse().
    if (!r.inverse()) return Mat4();
    return r;
}

Mat4 Mat4::getTransposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c * 4 + row] = m[row * 4 + c];
    return r;
}

// Takes w as 1 and skips the bottom row, so it suits affine matrices; a projection needs
// transformVec4 and a divide by w.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves the translation out, as a direction has no position.
Vec3 Mat4::transformVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec4 Mat4::transformVec4(const Vec4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// Each output may be null. Scales are the column lengths, and the outputs are written even when
// the result is false.
bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    if (translation) *translation = getTranslation();
    Vec3 cx(m[0], m[1], m[2]), cy(m[4], m[5], m[6]), cz(m[8], m[9], m[10]);
    float sx = cx.length(), sy = cy.length(), sz = cz.length();
    // A mirrored matrix keeps its rotation proper by flipping the x scale.
    if (determinant() < 0.0f) sx = -sx;
    if (scale) *scale = Vec3(sx, sy, sz);
    if (rotation) *rotation = Quaternion::fromRotationMatrix(*this);
    const float eps = 1e-12f;
    // Only sx can be negative here, hence fabs for it alone. A column of almost no length makes
    // the result false.
    return std::fabs(sx) > eps && sy > eps && sz > eps;
}

} // namespace vexa
