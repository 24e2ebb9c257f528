/*
 * Tests a block that takes turns being shown and solid, then hidden and passable, for its show and
 * hide times. The world is stepped at 30 frames a second, and the visibility and opacity of the
 * flicker node are compared with the physics of the block inside it. A rider standing on top loses
 * its contact when the block hides and gets it back when it returns. reset() starts a full show
 * time, endFlicker() leaves the block shown and solid, and two zero times mean no cycle at all.
 */
#include "game/map/hazards/CBlock_Flicker.h"

#include "game/map/pedals/CBlock_pedal.h"
#include "tests/game/map/hazards/HazardFixture.h"

#include <gtest/gtest.h>

using namespace hazardtest;

namespace {

class BlinkerTest : public HazardFixture {
protected:
    CBlock_Flicker* blinker(const std::string& params) {
        auto* b = place<CBlock_Flicker>({blinkerNode(Vec2(324, 400), params)});
        EXPECT_NE(b, nullptr);
        return b;
    }
    static bool shown(CBlock_Flicker* b) { return b->getFlickerNode()->isVisible(); }
    // Visibility belongs to the flicker node and solidity to the inner block, so the tests check
    // both to catch one changing without the other.
    static bool solid(CBlock_Flicker* b) { return b->getInsideBlock()->isPhyEnable(); }
};

} // namespace

TEST_F(BlinkerTest, SolidForItsShowTimeGoneForItsHideTime) {
    CBlock_Flicker* b = blinker("p-flickerShowTime:1,flickerHideTime:0.5");
    ASSERT_NE(dynamic_cast<CBlock_pedal*>(b->getInsideBlock()), nullptr);
    EXPECT_FLOAT_EQ(b->getShowTime(), 1.0f);
    EXPECT_FLOAT_EQ(b->getHideTime(), 0.5f);
    // One round is 45 frames: shown for 30, hidden for 15.
    struct At {
        int frame;
        bool on;
    } checks[] = {{1, true},   {29, true},  {30, false}, {44, false}, {45, true},  {74, true},
                  {75, false}, {89, false}, {90, true},  {119, true}, {120, false}};
    int now = 0;
    // The table holds absolute frames in rising order, and each round steps only the difference:
    // from 1 to 29 it steps 28. The pairs sit on either side of a change, such as 29 and 30.
    for (const At& c : checks) {
        step(c.frame - now);
        now = c.frame;
        EXPECT_EQ(shown(b), c.on) << "frame " << c.frame;
        EXPECT_EQ(solid(b), c.on) << "frame " << c.frame;
    }
    EXPECT_TRUE(b->isFlickering());
}

TEST_F(BlinkerTest, ItFadesOutBeforeItHidesAndInAfterItShows) {
    CBlock_Flicker* b = blinker("p-flickerShowTime:1,flickerHideTime:0.5");
    auto opacity = [b] { return static_cast<int>(b->getFlickerNode()->getOpacity()); };
    // The last 0.3 s are 9 frames, so the fade towards frame 30 begins at about frame 21 and frame
    // 20 is still fully opaque.
    step(20);
    EXPECT_EQ(opacity(), 255);
    step(8); // frame 28, within the last 0.3 s of the shown time
    EXPECT_LT(opacity(), 255);
    EXPECT_GT(opacity(), CBlock_Flicker::kFadedOpacity);
    EXPECT_TRUE(solid(b)) << "still solid while it fades";
    step(18); // frame 46: shown again, fading in
    EXPECT_TRUE(shown(b));
    EXPECT_LT(opacity(), 255);
    step(10);
    EXPECT_EQ(opacity(), 255);
}

TEST_F(BlinkerTest, WhatStandsOnItLosesItWhenItHides) {
    CBlock_Flicker* b = blinker("p-flickerShowTime:1,flickerHideTime:0.5");
    // Stands on the top (400 + 17), its feet 2 px into it (it refuses the landing, so the
    // contact stays without pushing it out).
    Rider* r = standAt(Vec2(324, 417 + 47.5f - 2));
    r->acceptLanding = false;
    step(28);
    // The rider gets 2001 when it meets the top and 2003 when that contact ends, so standing still
    // for 28 frames gives one and none.
    ASSERT_EQ(r->count(2001), 1);
    EXPECT_EQ(r->count(2003), 0);
    step(3); // it hides at frame 30
    EXPECT_FALSE(solid(b));
    EXPECT_EQ(r->count(2003), 1) << "the top's contact ended as it hid";
    step(14); // back at frame 45: the rider is met again
    EXPECT_TRUE(solid(b));
    // The contact is found in the step after the block turns solid, hence one more frame.
    step(1);
    EXPECT_EQ(r->count(2001), 2);
}

TEST_F(BlinkerTest, BothTimesZeroStaysShownAndSolid) {
    CBlock_Flicker* b = blinker("p-flickerShowTime:0,flickerHideTime:0");
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_TRUE(shown(b));
        EXPECT_TRUE(solid(b));
    }
    EXPECT_FALSE(b->isFlickering());
    section->reset();
    EXPECT_FALSE(b->isFlickering());
    EXPECT_TRUE(solid(b));
}

TEST_F(BlinkerTest, AResetWhileHiddenStartsOverShownAndSolid) {
    CBlock_Flicker* b = blinker("p-flickerShowTime:1,flickerHideTime:0.5");
    step(35);
    ASSERT_FALSE(shown(b));
    section->reset();
    EXPECT_TRUE(shown(b));
    EXPECT_TRUE(solid(b));
    // The reset came at frame 35, in the middle of the hidden time. A full 30 solid frames follow,
    // not the rest of the old round.
    step(29);
    EXPECT_TRUE(solid(b));
    step(1);
    EXPECT_FALSE(solid(b));
    b->endFlicker();
    EXPECT_TRUE(shown(b));
    EXPECT_TRUE(solid(b));
    // 60 frames are longer than a whole round of 45, so a cycle still running would have hidden
    // the block by now.
    step(60);
    EXPECT_TRUE(solid(b));
}

TEST_F(BlinkerTest, TheConfigurationGivesTheTimesTheLayoutLacks) {
    CBlock_Flicker* b = blinker("p-flickerShowTime:3");
    EXPECT_FLOAT_EQ(b->getShowTime(), 3.0f);
    EXPECT_FLOAT_EQ(b->getHideTime(), b->getDefaultCon("flickerHideTime").asFloat());
    vexa::Node* bare = blockNode("flicker");
    EXPECT_EQ(CBlockFactory::getInstance()->createBlock(bare), nullptr) << "no flickerNode";
}
