/*
 * Pins the conventions of the math types: the direction of rotation, whether edges count as
 * inside, the matrix layout, and what degenerate input gives.
 */
#include "engine/base/AABB.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vexa;

TEST(Vec2, RotateByAngleIsCounterClockwiseRadians) {
    // The offset from the pivot is (1, 0); a quarter turn makes it (0, 1), and adding the pivot
    // (1, 1) gives (1, 2).
    Vec2 p = Vec2(2, 1).rotateByAngle(Vec2(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    // A zero vector has no direction and stays zero instead of becoming NaN.
    EXPECT_EQ(Vec2().getNormalized(), Vec2());
}

TEST(Rect, ContainmentIncludesEdges) {
    Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_FALSE(r.containsPoint({10.001f, 5}));
    EXPECT_TRUE(r.intersectsRect(Rect(10, 20, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
    // x runs from -5 to 10 and y from 0 to 35, hence the size 15 by 35.
    EXPECT_EQ(r.unionWithRect(Rect(-5, 5, 1, 30)), Rect(-5, 0, 15, 35));
}

TEST(Mat4, ColumnMajorInverseAndTransform) {
    // The rightmost factor acts first: scale, rotate, then translate, so the translation stays
    // unscaled.
    Mat4 t = Mat4::createTranslation(10, 20, 30) * Mat4::createRotationZ(0.5f) * Mat4::createScale(2, 3, 1);
    EXPECT_FLOAT_EQ(t.at(0, 3), 10.0f); // row 0, column 3 = translation x
    // Column 3 starts at index 12, so m[13] is translation y.
    EXPECT_FLOAT_EQ(t.m[13], 20.0f);
    Vec3 p(1, 2, 3);
    Vec3 back = t.getInversed().transformPoint(t.transformPoint(p));
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 2, 1e-5);
    EXPECT_NEAR(back.z, 3, 1e-5);
    Mat4 singular = Mat4::createScale(0, 1, 1);
    EXPECT_FALSE(singular.inverse());
}

TEST(Mat4, DecomposeGivesScaleRotationTranslation) {
    Mat4 t = Mat4::createTranslation(5, -4, 0) * Mat4::createRotationZ(0.75f) * Mat4::createScale(2, 3, 1);
    Vec3 s, tr;
    Quaternion q;
    ASSERT_TRUE(t.decompose(&s, &q, &tr));
    EXPECT_NEAR(s.x, 2, 1e-5);
    EXPECT_NEAR(s.y, 3, 1e-5);
    EXPECT_NEAR(q.getZAngle(), 0.75f, 1e-5);
    EXPECT_EQ(tr, Vec3(5, -4, 0));
    // A degenerate matrix has no defined rotation: identity, never NaN.
    Quaternion d = Quaternion::fromRotationMatrix(Mat4::createScale(0, 0, 1));
    EXPECT_TRUE(d.isIdentity());
}

TEST(AABB, TransformKeepsCornersInside) {
    AABB box(Vec3(-1, -1, 0), Vec3(1, 1, 0));
    box.transform(Mat4::createTranslation(10, 0, 0) * Mat4::createRotationZ(static_cast<float>(M_PI / 4)));
    // The corners lie sqrt(2) from the centre, so the turned square spans about 2.83.
    EXPECT_NEAR(box.max.x - box.min.x, 2 * std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(box.getCenter().x, 10, 1e-5);
    EXPECT_TRUE(AABB().isEmpty());
}
