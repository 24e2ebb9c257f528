#pragma once
// Quaternion: a rotation (x, y, z, w) with w the scalar part.

namespace vexa {

struct Mat4;

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static Quaternion identity() { return {}; }
    /** The rotation about the z axis by angle radians, counter-clockwise. */
    static Quaternion fromAxisZ(float angle);
    /** The rotation part of a matrix whose columns may be scaled. A matrix with a zero or
     *  non-finite column has no defined rotation and gives the identity. */
    static Quaternion fromRotationMatrix(const Mat4& m);

    Quaternion operator*(const Quaternion& q) const;
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    /** Angle about the z axis in radians, counter-clockwise (for rotations in the 2D plane). */
    float getZAngle() const;
    void normalize();
};

} // namespace vexa
