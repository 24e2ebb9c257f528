/*
 * Checks the easing functions as plain arithmetic first, then one of them at work inside an
 * action. A table of curves goes through the same end-point and sampling checks, and selected
 * values and mirror relations are compared with formulas written out by hand. The last test runs
 * an eased jump through the director, so that the node's position can be compared with the curve
 * at the same t.
 */
#include "engine/action/ActionEase.h"

#include "ActionFixture.h"
#include "engine/action/ActionMove.h"

#include <cmath>
#include <functional>

using namespace vexa;

namespace {

struct Curve {
    const char* name;
    std::function<float(float)> f;
    // When false, the curve may fall back on its way, as bounces and overshoots do; only its end
    // points and finite values are then checked.
    bool monotone;
};

// Functions that take extra parameters are wrapped in lambdas that fix them, so that every entry
// has the same float-to-float form.
const Curve kCurves[] = {
    {"rate in 2", [](float t) { return easing::rateIn(t, 2.0f); }, true},
    {"rate out 2", [](float t) { return easing::rateOut(t, 2.0f); }, true},
    {"rate in-out 3", [](float t) { return easing::rateInOut(t, 3.0f); }, true},
    {"sine in", easing::sineIn, true},
    {"sine out", easing::sineOut, true},
    {"sine in-out", easing::sineInOut, true},
    {"bounce in", easing::bounceIn, false},
    {"bounce out", easing::bounceOut, false},
    {"bounce in-out", easing::bounceInOut, false},
    {"back in", easing::backIn, false},
    {"back out", easing::backOut, false},
    {"back in-out", easing::backInOut, false},
    {"elastic in", [](float t) { return easing::elasticIn(t, 0.3f); }, false},
    {"elastic out", [](float t) { return easing::elasticOut(t, 0.3f); }, false},
    {"elastic in-out", [](float t) { return easing::elasticInOut(t, 0.45f); }, false},
    {"bezier 0 0.73 1 1", [](float t) { return easing::bezier(t, 0.0f, 0.73f, 1.0f, 1.0f); }, true},
};

} // namespace

// The end points are compared without tolerance, because an eased action lands on its exact end
// only if the curve gives exactly 1 there.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtExactlyOne) {
    for (const auto& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(0.0f), 0.0f);
        EXPECT_EQ(c.f(1.0f), 1.0f);
        float last = 0.0f;
        for (int i = 1; i < 100; ++i) {
            const float v = c.f(i / 100.0f);
            ASSERT_TRUE(std::isfinite(v));
            if (c.monotone) {
                // Equal neighbours are allowed, so a flat stretch passes; only a drop fails.
                ASSERT_GE(v, last) << i;
            }
            last = v;
        }
    }
}

// The rate curves are powers: 0.5² = 0.25 for in, and 1 − 0.25 = 0.75 for out.
TEST(Easing, KnownValues) {
    EXPECT_NEAR(easing::sineOut(0.5f), std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(easing::sineIn(0.5f), 1.0f - std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(easing::rateIn(0.5f, 2.0f), 0.25f, 1e-6);
    EXPECT_NEAR(easing::rateOut(0.5f, 2.0f), 0.75f, 1e-6);
    EXPECT_NEAR(easing::bounceOut(1.0f / 2.75f), 1.0f, 1e-5) << "the first bounce touches the ground";
    EXPECT_LT(easing::backIn(0.3f), 0.0f) << "back-in first pulls back";
    EXPECT_GT(easing::backOut(0.7f), 1.0f) << "back-out overshoots";
    EXPECT_GT(easing::elasticOut(0.1f, 0.3f), 1.0f);
    // The Bézier easing is a cubic in t itself (not a curve parametrised by t): at 0.5 the
    // weights are 1/8, 3/8, 3/8, 1/8.
    EXPECT_NEAR(easing::bezier(0.5f, 0.0f, 0.73f, 1.0f, 1.0f), 0.375f * 0.73f + 0.375f + 0.125f, 1e-6);
    // The cubic is written out with end values 0, 0.73, 1 and 1; the u³ term is missing because
    // its value is 0.
    for (float t : {0.1f, 0.25f, 0.6f, 0.9f}) {
        const float u = 1.0f - t;
        EXPECT_NEAR(easing::bezier(t, 0.0f, 0.73f, 1.0f, 1.0f),
                    3 * t * u * u * 0.73f + 3 * t * t * u + t * t * t, 1e-6);
    }
    // Mirrors: out(t) = 1 − in(1 − t).
    for (float t : {0.1f, 0.35f, 0.8f}) {
        EXPECT_NEAR(easing::bounceIn(t), 1.0f - easing::bounceOut(1.0f - t), 1e-6);
        EXPECT_NEAR(easing::backIn(t), 1.0f - easing::backOut(1.0f - t), 1e-5);
        EXPECT_NEAR(easing::elasticIn(t, 0.3f), 1.0f - easing::elasticOut(1.0f - t, 0.3f), 1e-5);
        EXPECT_NEAR(easing::sineIn(t), 1.0f - easing::sineOut(1.0f - t), 1e-6);
    }
}

// A jump of height 0 is a straight move, so the position shows the curve directly: at t = 0.5 it
// gives 0.77375, or about 464 of the 600 units.
TEST_F(ActionFixture, BezierEasedSprintWarpsTheMoveAndReversesMirrored) {
    auto* sprint =
        EaseBezierAction::create(JumpBy::create(1.0f, Vec2(0, 600.0f), 0.0f, 1), 0.0f, 0.73f, 1.0f, 1.0f);
    RefPtr<EaseBezierAction> keep(sprint); // looked at after it ended
    node->runAction(sprint);
    step(15);
    // Built from the same float 1/30 step that the director uses, so that rounding of the time
    // matches closely.
    const float t = static_cast<float>(15 * static_cast<double>(1.0f / 30));
    EXPECT_NEAR(node->getPositionY(), 600.0f * easing::bezier(t, 0.0f, 0.73f, 1.0f, 1.0f), 1e-2);
    step(15);
    EXPECT_EQ(node->getPositionY(), 600.0f);

    // The mirror means back(x) = 1 − ease(1 − x); at 0.5 that is 1 − 0.77375 = 0.22625.
    auto* back = dynamic_cast<EaseBezierAction*>(sprint->reverse());
    ASSERT_NE(back, nullptr);
    for (float x : {0.2f, 0.5f, 0.7f})
        EXPECT_NEAR(back->ease(x), 1.0f - sprint->ease(1.0f - x), 1e-6);
    auto* sineBack = EaseSineOut::create(MoveBy::create(1.0f, Vec2(1, 0)))->reverse();
    EXPECT_NE(dynamic_cast<EaseSineIn*>(sineBack), nullptr);
}
