/*
 * Places a stove with known times in a fixture world, steps it frame by frame and reads back its
 * heat, whether it is changing, and its armature movement. One test samples a full cycle, one
 * sends probes at the stove in chosen phases, and one resets the section in the middle of the hot
 * time. Frame numbers count from the placing of the stove.
 */
#include "game/map/pedals/CBlock_stovePedal.h"

#include "tests/game/map/pedals/PedalFixture.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace {

// Closed 1 s, open 0.5 s; each of the four changes lasts 5 frames. Cold until frame 40 (opening
// from 30), hot from 40 to 55, closing until 65, cold again until it opens at 95.
constexpr const char* kTimes = "p-BSPCOpenNeedTime:1,BSPCCloseNeedTime:0.5";

class StovePedalTest : public PedalFixture {
protected:
    CBlock_stovePedal* placeStove() { return place<CBlock_stovePedal>({stoveNode(Vec2(324, 400), kTimes)}); }
    static std::string movement(CBlock_stovePedal* s) {
        return s->getArmature()->getAnimation()->getCurrentMovementID();
    }
};

} // namespace

TEST_F(StovePedalTest, ClosedOpeningHotClosingOnItsTwoTimes) {
    CBlock_stovePedal* stove = placeStove();
    ASSERT_NE(stove, nullptr);
    struct Check {
        int frame;
        bool hot, changing;
        const char* movement;
    } checks[] = {
        {28, false, false, "state_1"}, {32, false, true, "state_2"},  {37, false, true, "state_3"},
        {42, true, false, "state_4"},  {53, true, false, "state_4"},  {57, true, true, "state_5"},
        {62, true, true, "state_6"},   {67, false, false, "state_1"}, {93, false, false, "state_1"},
        {97, false, true, "state_2"},
    };
    int at = 0;
    for (const Check& c : checks) {
        // Check frames are absolute, so only the difference is stepped: 28, then 4, then 5. Each
        // sample lies at least two frames from a change (28 and 32 around 30, 53 and 57 around
        // 55), so a one-frame shift does not fail the test.
        step(c.frame - at);
        at = c.frame;
        EXPECT_EQ(stove->isHot(), c.hot) << "frame " << c.frame;
        EXPECT_EQ(stove->isChanging(), c.changing) << "frame " << c.frame;
        EXPECT_EQ(movement(stove), c.movement) << "frame " << c.frame;
        EXPECT_TRUE(stove->isPhyEnable()) << "frame " << c.frame;
    }
}

TEST_F(StovePedalTest, ColdItAsksForALandingHotItShoves) {
    struct Case {
        const char* what;
        int waitFrames; // the probe arrives about 18 frames later
        Vec2 from, perFrame;
        std::vector<int> codes;
    } cases[] = {
        {"cold, from above", 0, {324, 600}, {0, -8}, {2001}},
        {"opening, still cold", 13, {324, 600}, {0, -8}, {2001}},
        {"hot, from above", 25, {324, 600}, {0, -8}, {2013}},
        {"hot, from below", 25, {324, 200}, {0, 8}, {}},
        {"cold, from below", 0, {324, 200}, {0, 8}, {}},
    };
    for (const Case& c : cases) {
        // A new world for each case starts the stove's cycle at zero. With about 18 frames of
        // travel, a wait of 0 meets it at 18 (closed), 13 at 31 (opening) and 25 at 43 (hot).
        useWorld(false);
        ASSERT_NE(placeStove(), nullptr);
        step(c.waitFrames);
        Probe* p = approach(c.from, c.perFrame, 20);
        EXPECT_EQ(p->codes, c.codes) << c.what;
    }
}

TEST_F(StovePedalTest, AResetCoolsItAndStartsTheClosedTimeAgain) {
    CBlock_stovePedal* stove = placeStove();
    ASSERT_NE(stove, nullptr);
    step(45);
    ASSERT_TRUE(stove->isHot());
    section->reset();
    EXPECT_FALSE(stove->isHot());
    EXPECT_FALSE(stove->isChanging());
    EXPECT_EQ(movement(stove), "state_1");
    // Frame 45 + 32 is 77, when the old cycle would be closed and still, so the last check passes
    // only if the reset restarted the time.
    step(28);
    EXPECT_FALSE(stove->isChanging());
    step(4);
    EXPECT_TRUE(stove->isChanging()); // opening 1 s after the reset
}
