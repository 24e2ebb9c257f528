#pragma once
// Mat4: a 4x4 matrix stored column-major (m[column * 4 + row]), acting on column vectors:
// a point p becomes M * (p, 1). Products read right to left: (A * B) applies B first.

#include "engine/base/Quaternion.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"

namespace vexa {

struct Mat4 {
    float m[16];

    Mat4();
    explicit Mat4(const float* columnMajor16);

    static const Mat4 IDENTITY;

    static Mat4 createTranslation(float x, float y, float z);
    static Mat4 createScale(float sx, float sy, float sz);
    /** Rotation about the z axis by angle radians, counter-clockwise. */
    static Mat4 createRotationZ(float angle);
    static Mat4 createRotation(const Quaternion& q);
    /** Perspective projection; fovY in degrees. */
    static Mat4 createPerspective(float fovY, float aspect, float zNear, float zFar);
    static Mat4 createOrthographic(float width, float height, float zNear, float zFar);
    static Mat4 createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                            float zFar);
    static Mat4 createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    /** Element of row r and column c. */
    float& at(int r, int c) { return m[c * 4 + r]; }
    float at(int r, int c) const { return m[c * 4 + r]; }
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    Mat4 operator*(const Mat4& o) const;
    Mat4& operator*=(const Mat4& o) { return *this = *this * o; }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    bool isIdentity() const { return *this == IDENTITY; }
    float determinant() const;
    /** Inverts in place; false (and unchanged) when the matrix is singular. */
    bool inverse();
    /** The inverse, or the identity when the matrix is singular. */
    Mat4 getInversed() const;
    Mat4 getTransposed() const;

    /** M * (p, 1) without the perspective divide. */
    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const { return transformPoint(Vec3(p.x, p.y, 0.0f)).xy(); }
    /** M * (v, 0). */
    Vec3 transformVector(const Vec3& v) const;
    Vec4 transformVec4(const Vec4& v) const;

    Vec3 getTranslation() const { return {m[12], m[13], m[14]}; }
    /** Splits the matrix into scale, rotation and translation; a degenerate matrix gives
     *  the identity rotation. Returns false when the matrix has a zero scale. */
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
};

} // namespace vexa
