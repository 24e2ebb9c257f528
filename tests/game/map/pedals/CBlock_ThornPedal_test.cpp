#include "game/map/pedals/CBlock_ThornPedal.h"

#include "game/app/CBlockConData.h"
#include "tests/game/map/pedals/PedalFixture.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace {

// Safe 1 s (30 frames), thorns 0.5 s. With the "spikes" animation: safe from the first frame
// ("toSafe" at frame 0 of state_1); at frame 30 the spikes rise ("toThorn" at frame 35); at
// frame 45 they go back ("toSafe" at frame 50, "state_4" ends at 55); at frame 75 they rise again
// ("toThorn" at frame 80).
constexpr const char* kTimes = "p-CBTPstime:1,CBTPthorntime:0.5";

class ThornPedalTest : public PedalFixture {
protected:
    CBlock_ThornPedal* placeThorns(const std::string& armature = "spikes") {
        return place<CBlock_ThornPedal>({timedThornNode(Vec2(324, 400), kTimes, armature)});
    }
};

} // namespace

TEST_F(ThornPedalTest, TheModeFollowsTheAnimationsEventsOnTheTwoCountdowns) {
    CBlock_ThornPedal* thorns = placeThorns();
    ASSERT_NE(thorns, nullptr);
    EXPECT_FALSE(thorns->isSafe()); // nothing said yet
    struct Check {
        int frame;
        bool safe, thornsOut;
        const char* movement;
    } checks[] = {
        {1, true, false, "state_1"},    {28, true, false, ""}, // state_1 played once and ended
        {33, true, false, "state_1_2"}, {37, false, true, "state_2"}, {42, false, true, "state_3"},
        {48, false, true, "state_3_2"}, {53, true, false, "state_4"}, {60, true, false, "state_1"},
        {73, true, false, ""},          {82, false, true, "state_2"},
    };
    int at = 0;
    for (const Check& c : checks) {
        step(c.frame - at);
        at = c.frame;
        EXPECT_EQ(thorns->isSafe(), c.safe) << "frame " << c.frame;
        EXPECT_EQ(thorns->areThornsOut(), c.thornsOut) << "frame " << c.frame;
        EXPECT_EQ(thorns->getArmature()->getAnimation()->getCurrentMovementID(), c.movement)
            << "frame " << c.frame;
    }
}

TEST_F(ThornPedalTest, WhatComesDownIsHurtOnlyWithTheSpikesOutAndNeverHeld) {
    struct Case {
        const char* what;
        const char* armature;
        int waitFrames; // before the probe starts down; it arrives about 18 frames later
        std::vector<int> codes;
    } cases[] = {
        {"safe", "spikes", 0, {2001}},
        {"spikes out", "spikes", 20, {2015, 2001}},
        {"safe again", "spikes", 45, {2001}},
        {"no event has said the mode yet", "spikes_quiet", 0, {}},
        {"until the first state_4 ends", "spikes_quiet", 45, {2001}},
    };
    for (const Case& c : cases) {
        useWorld(false);
        countCollisions();
        preSolves = 0;
        ASSERT_NE(placeThorns(c.armature), nullptr);
        step(c.waitFrames);
        Probe* p = approach(Vec2(324, 600), Vec2(0, -8), 20);
        EXPECT_EQ(p->codes, c.codes) << c.what;
        EXPECT_EQ(preSolves, 0) << c.what; // the body never pushes: the lander carries itself
    }
}

TEST_F(ThornPedalTest, TimesComeFromTheLayoutElseTheConfiguration) {
    CBlockConData::getInstance()->initWithValueMap(
        ValueMap{{"blockThornPedalConfig",
                  Value(ValueMap{{"CBTPstime", Value(4.0)}, {"CBTPthorntime", Value(2.5)}})}});
    auto* given = place<CBlock_ThornPedal>({timedThornNode(Vec2(324, 400), "p-CBTPstime:1.5")});
    ASSERT_NE(given, nullptr);
    EXPECT_FLOAT_EQ(given->getSafeTime(), 1.5f);
    EXPECT_FLOAT_EQ(given->getThornTime(), 2.5f);
}
