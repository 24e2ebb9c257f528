#include "game/map/pedals/CBlock_flipPedal.h"

#include "tests/game/map/pedals/PedalFixture.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace {

// Up 2 s, down 3 s; the flips ("state_2", "state_4") last 6 frames each.
constexpr const char* kTimes = "p-BFPCFlipStayTime:2,BFPCFlipNeedTime:3";

class FlipPedalTest : public PedalFixture {
protected:
    void SetUp() override {
        PedalFixture::SetUp();
        flip = place<CBlock_flipPedal>({flipNode(Vec2(324, 400), kTimes)});
        ASSERT_NE(flip, nullptr);
    }
    std::string movement() const { return flip->getArmature()->getAnimation()->getCurrentMovementID(); }
    CBlock_flipPedal* flip = nullptr;
};

} // namespace

TEST_F(FlipPedalTest, SolidUpThenOffFromTheFlipUntilTheFlipBackEnds) {
    EXPECT_FLOAT_EQ(flip->getStayTime(), 2.0f);
    EXPECT_FLOAT_EQ(flip->getFlipBackTime(), 3.0f);
    struct Check {
        int frame;
        bool solid, up, flipping;
        const char* movement;
    } checks[] = {
        {58, true, true, false, "state_1"},   // up for 2 s (60 frames)
        {62, false, true, true, "state_2"},   // the body goes off as the flip starts
        {68, false, false, false, "state_3"}, // down; the 3 s count from the end of state_2 (66)
        {154, false, false, false, "state_3"},
        {158, false, false, true, "state_4"}, // flipping back from frame 156
        {160, false, false, true, "state_4"}, // still not solid while it flips back
        {164, true, true, false, "state_1"},  // solid once state_4 has ended (162)
        {220, true, true, false, "state_1"},
        {224, false, true, true, "state_2"}, // and round again 2 s later
    };
    int at = 0;
    for (const Check& c : checks) {
        step(c.frame - at);
        at = c.frame;
        EXPECT_EQ(flip->isPhyEnable(), c.solid) << "frame " << c.frame;
        EXPECT_EQ(flip->isUp(), c.up) << "frame " << c.frame;
        EXPECT_EQ(flip->isFlipping(), c.flipping) << "frame " << c.frame;
        EXPECT_EQ(movement(), c.movement) << "frame " << c.frame;
    }
}

TEST_F(FlipPedalTest, UpItAsksForALandingDownItIsNotThere) {
    Probe* onUp = approach(Vec2(324, 600), Vec2(0, -8), 20);
    EXPECT_EQ(onUp->codes, (std::vector<int>{2001}));
    world->removeGameObject(onUp, 1);
    step(70 - 21); // frame 70: flipped down
    ASSERT_FALSE(flip->isUp());
    Probe* onDown = approach(Vec2(324, 600), Vec2(0, -8), 30);
    EXPECT_TRUE(onDown->codes.empty());
}

TEST_F(FlipPedalTest, AResetDuringAFlipStartsOverAndFlipsAgain) {
    step(62); // in the middle of the flip down
    ASSERT_TRUE(flip->isFlipping());
    section->reset();
    EXPECT_TRUE(flip->isPhyEnable());
    EXPECT_TRUE(flip->isUp());
    EXPECT_FALSE(flip->isFlipping());
    EXPECT_EQ(movement(), "state_1");
    step(58);
    EXPECT_TRUE(flip->isPhyEnable());
    step(4); // 2 s after the reset it flips again
    EXPECT_TRUE(flip->isFlipping());
    EXPECT_FALSE(flip->isPhyEnable());
}
