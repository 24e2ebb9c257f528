/*
 * Checks the time sources WallClock can run on: fixed frame steps, a monotonic clock and a
 * supplied function. Each test picks a source through a static call, then reads it with now() or
 * nowSeconds(). Frames advanced by step() move the first source but not the second.
 */
#include "engine/io/WallClock.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using vexa::WallClock;

namespace {

class WallClockTest : public testsupport::EngineFixture {
protected:
    // The chosen source is static and would outlast the test, so it is replaced before the engine
    // fixture goes down.
    void TearDown() override {
        WallClock::useFunction(nullptr);
        EngineFixture::TearDown();
    }
};

TEST_F(WallClockTest, AHeadlessClockMovesByTheFrameStepOnly) {
    const double start = 1709260200.0; // 2024-03-01 02:30 UTC
    WallClock::useFrameStepped(start);
    EXPECT_TRUE(WallClock::isFrameStepped());
    EXPECT_EQ(WallClock::now(), start);
    EXPECT_EQ(WallClock::now(), start) << "reading it does not move it";
    step(30);
    // Thirty fixed steps of (double)(1.0f / 30) each.
    EXPECT_NEAR(WallClock::now() - start, 30.0 * static_cast<double>(1.0f / 30), 1e-6);
    // 1.0f / 30 rounds slightly above 1/30, so thirty steps add up to just over one second, not
    // just under.
    EXPECT_EQ(WallClock::nowSeconds(), 1709260201);
    step(29 * 30);
    EXPECT_EQ(WallClock::nowSeconds(), 1709260230);
}

TEST_F(WallClockTest, AWindowClockStartsAtItsInstantAndRunsWithoutFrames) {
    const double start = 1709260200.0;
    WallClock::useMonotonic(start);
    EXPECT_FALSE(WallClock::isFrameStepped());
    const double a = WallClock::now();
    step(30); // frames do not move it; only real time does
    const double b = WallClock::now();
    EXPECT_GE(a, start);
    EXPECT_GE(b, a);
    EXPECT_LT(b - start, 3600.0);
}

TEST_F(WallClockTest, SecondsStayExactPast2038) {
    struct Case {
        double t;
        long long seconds;
    };
    // Fractions round down, not toward zero: -0.5 gives -1. 2147483648 no longer fits a signed
    // 32-bit integer, and NAN must read as 0.
    const Case cases[] = {
        {2147483647.9, 2147483647ll},
        {2147483648.0, 2147483648ll},
        {4102444799.5, 4102444799ll},
        {0.25, 0},
        {-0.5, -1},
        {NAN, 0},
    };
    for (const Case& c : cases) {
        WallClock::useFunction([t = c.t] { return t; });
        EXPECT_EQ(WallClock::nowSeconds(), c.seconds) << c.t;
    }
}

} // namespace
