/*
 * Draws a white square through a progress gauge and probes single pixels to see which part of it
 * is shown. makeTimer puts the gauge at a known place, a test sets its shape and percentage and
 * renders, and litAt turns a fraction of the picture into a position in the frame. Fractions count
 * from the bottom-left corner with y upwards. The later tests check the stored value and how
 * progress actions drive it over time.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/RenderFixture.h"

#include "engine/action/ActionProgress.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;

namespace {

// A probe at a fraction of the picture and whether it must be shown.
struct Expect {
    float fx, fy;
    bool lit;
};

} // namespace

class ProgressTimerTest : public rendertest::RenderFixture {
protected:
    // The scene holds the gauge it returns. The type is left at its default, which the radial
    // tests rely on.
    ProgressTimer* makeTimer() {
        Sprite* s = Sprite::createWithTexture(solidTexture("white", 100, 100, Color4B::WHITE));
        ProgressTimer* t = ProgressTimer::create(s);
        t->setPosition(324, 540); // the picture spans (274..374, 490..590)
        scene->addChild(t);
        return t;
    }
    // For example, (0.55, 0.5) reads the pixel at (329, 540). The picture is white, so its red
    // channel alone tells shown from hidden.
    bool litAt(float fx, float fy) const { return pixelAt(274 + 100 * fx, 490 + 100 * fy).r > 128; }
};

TEST_F(ProgressTimerTest, BarsGrowFromTheirMidpointAlongTheAxesThatChange) {
    struct Case {
        const char* name;
        // A rate of 1 makes an axis follow the percentage; a rate of 0 leaves it full. The
        // midpoint is the point the shown stretch grows from: at 0.5 and 50 percent it spans
        // 0.25..0.75, so 0.3 is lit and 0.2 is not; at 1 and 25 percent it spans 0.75..1. With
        // both rates at 1, 50 percent shows half of each side, a quarter of the area.
        Vec2 midpoint, rate;
        float percentage;
        std::vector<Expect> probes;
    } cases[] = {
        {"left to right",
         {0, 0.5f},
         {1, 0},
         50,
         {{0.1f, 0.5f, true}, {0.45f, 0.9f, true}, {0.55f, 0.5f, false}}},
        {"right to left",
         {1, 0.5f},
         {1, 0},
         25,
         {{0.9f, 0.5f, true}, {0.7f, 0.5f, false}, {0.1f, 0.5f, false}}},
        {"from the centre",
         {0.5f, 0.5f},
         {1, 0},
         50,
         {{0.5f, 0.1f, true}, {0.3f, 0.5f, true}, {0.2f, 0.5f, false}, {0.8f, 0.5f, false}}},
        {"bottom up",
         {0.5f, 0},
         {0, 1},
         40,
         {{0.05f, 0.35f, true}, {0.95f, 0.05f, true}, {0.5f, 0.45f, false}}},
        {"both axes", {0, 0}, {1, 1}, 50, {{0.4f, 0.4f, true}, {0.6f, 0.4f, false}, {0.4f, 0.6f, false}}},
        {"empty", {0, 0}, {1, 0}, 0, {{0.05f, 0.5f, false}, {0.5f, 0.5f, false}}},
        {"full", {0, 0}, {1, 0}, 100, {{0.05f, 0.5f, true}, {0.95f, 0.5f, true}}},
    };
    for (const Case& c : cases) {
        // The camera is a child of the scene and goes with the rest, so a new one is added for
        // each case.
        scene->removeAllChildren();
        scene->addChild(Camera::createDefaultCamera());
        ProgressTimer* t = makeTimer();
        t->setType(ProgressTimer::Type::BAR);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percentage);
        renderFrame();
        for (const Expect& e : c.probes)
            EXPECT_EQ(litAt(e.fx, e.fy), e.lit) << c.name << " at " << e.fx << "," << e.fy;
    }
}

TEST_F(ProgressTimerTest, RadialTimersSweepClockwiseFromTwelveOrBackwardsWhenReversed) {
    struct Case {
        const char* name;
        bool reverse;
        // The percentage is a share of the full turn: 62.5 gives 225 degrees, which ends on the
        // diagonal to the bottom-left corner. The probe (0.4, 0.1) lies at about 194 degrees and
        // is lit; (0.1, 0.4) lies at about 256 and is not.
        float percentage;
        std::vector<Expect> probes;
    } cases[] = {
        {"a quarter",
         false,
         25,
         {{0.75f, 0.75f, true}, {0.25f, 0.75f, false}, {0.75f, 0.25f, false}, {0.25f, 0.25f, false}}},
        {"a quarter reversed",
         true,
         25,
         {{0.25f, 0.75f, true}, {0.75f, 0.75f, false}, {0.25f, 0.25f, false}}},
        {"five eighths",
         false,
         62.5f,
         {{0.75f, 0.75f, true},
          {0.75f, 0.25f, true},
          {0.4f, 0.1f, true},
          {0.1f, 0.4f, false},
          {0.25f, 0.75f, false}}},
        {"an eighth", false, 12.5f, {{0.6f, 0.9f, true}, {0.9f, 0.6f, false}, {0.4f, 0.9f, false}}},
        {"none", false, 0, {{0.75f, 0.75f, false}, {0.25f, 0.25f, false}}},
        {"all", false, 100, {{0.75f, 0.75f, true}, {0.25f, 0.25f, true}, {0.02f, 0.98f, true}}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        scene->addChild(Camera::createDefaultCamera());
        ProgressTimer* t = makeTimer();
        // When reversed the sweep starts at twelve as well but runs to the left, so a quarter
        // fills the top-left part.
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percentage);
        renderFrame();
        for (const Expect& e : c.probes)
            EXPECT_EQ(litAt(e.fx, e.fy), e.lit) << c.name << " at " << e.fx << "," << e.fy;
    }
}

TEST_F(ProgressTimerTest, ARadialMidpointOffCentreIsThePivot) {
    ProgressTimer* t = makeTimer();
    t->setMidpoint(Vec2(0, 0));
    t->setPercentage(12.5f); // from straight up to 45 degrees around the bottom-left corner
    renderFrame();
    // Seen from this corner the whole picture lies within 90 degrees, so 45 degrees shows the half
    // above the diagonal. (0.2, 0.8) is about 14 degrees from straight up, (0.8, 0.2) about 76 and
    // (0.9, 0.5) about 61.
    EXPECT_TRUE(litAt(0.2f, 0.8f));
    EXPECT_FALSE(litAt(0.8f, 0.2f));
    EXPECT_FALSE(litAt(0.9f, 0.5f));
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndTheSizeIsTheSprites) {
    ProgressTimer* t = makeTimer();
    t->setPercentage(140);
    EXPECT_EQ(t->getPercentage(), 100.0f);
    t->setPercentage(-3);
    EXPECT_EQ(t->getPercentage(), 0.0f);
    EXPECT_EQ(t->getContentSize(), Size(100, 100));
    // Without a sprite there is no gauge at all: creation returns null.
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    // The progress actions find the gauge on their target node by a cross cast.
    IProgressTarget* gauge = dynamic_cast<IProgressTarget*>(static_cast<Node*>(t));
    ASSERT_NE(gauge, nullptr);
    // A value set through the interface has to be the one the gauge itself reports.
    gauge->setPercentage(42);
    EXPECT_EQ(t->getPercentage(), 42.0f);
}

TEST_F(ProgressTimerTest, TheProgressActionsDriveIt) {
    ProgressTimer* t = makeTimer();
    t->setType(ProgressTimer::Type::BAR);
    t->setMidpoint(Vec2(0, 0));
    t->setBarChangeRate(Vec2(1, 0));
    renderFrame(); // the scene enters
    t->runAction(ProgressTo::create(1.0f, 100.0f));
    // Fifteen frames are half of the one-second action, so a frame counts as 1/30 s, and the bar,
    // starting at 0, reaches about 50.
    for (int i = 0; i < 15; ++i)
        renderFrame();
    EXPECT_NEAR(t->getPercentage(), 50.0f, 0.5f);
    EXPECT_TRUE(litAt(0.4f, 0.5f));
    EXPECT_FALSE(litAt(0.6f, 0.5f));
    for (int i = 0; i < 15; ++i)
        renderFrame();
    // At its end the action lands exactly on its target, so no tolerance is given here.
    EXPECT_EQ(t->getPercentage(), 100.0f);
    EXPECT_TRUE(litAt(0.95f, 0.5f));
}
