/*
 * Sends riders at a cloud from several directions and checks that touching it from above or from
 * the side starts the dissolve, while coming from below does not. The cloud neither holds a rider
 * nor sends it an event. The second test follows one dissolve to its end, then resets the section
 * and dissolves the cloud again.
 */
#include "game/map/terrain/CBlock_Cloud.h"

#include "tests/game/map/terrain/TerrainFixture.h"

#include <gtest/gtest.h>

using namespace terraintest;

namespace {

// The fixture's cloud on (324, 400): a 180 x 34 box, y 383-417; "state_2" lasts 8 frames.
class CloudTest : public TerrainFixture {
protected:
    CBlock_Cloud* placeCloud() {
        auto* c = place<CBlock_Cloud>({cloudNode(Vec2(324, 400))});
        EXPECT_NE(c, nullptr);
        return c;
    }
    /** Steps until the cloud dissolves or frames run out; true when it dissolved. */
    bool stepUntilDissolved(CBlock_Cloud* cloud, int frames) {
        // The test comes before each step, so stepping stops in the very frame the dissolve
        // starts. The frame counts that follow a call rely on this.
        for (int i = 0; i < frames && !cloud->isDissolving(); ++i)
            step();
        return cloud->isDissolving();
    }
};

} // namespace

TEST_F(CloudTest, ItDissolvesUnderWhatComesFromAboveOrLevelAndHoldsNothing) {
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        bool dissolves;
    } cases[] = {
        {"from above", {324, 560}, {0, -6}, true},
        {"level with it", {150, 400}, {8, 0}, true},
        {"from below", {324, 250}, {0, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useWorld(false);
        preSolves = 0;
        CBlock_Cloud* cloud = placeCloud();
        ASSERT_NE(cloud, nullptr);
        Rider* r = ride(c.from, c.perFrame, 0, [](const USER_EVENTDATA&) { return true; });
        EXPECT_EQ(stepUntilDissolved(cloud, 25), c.dissolves);
        // Together with the wait this gives the rider from below 45 frames, or 270 units at 6 a
        // frame, enough to pass right through the cloud.
        step(20);
        EXPECT_TRUE(r->events.empty()) << "a cloud sends nothing";
        EXPECT_EQ(preSolves, 0) << "and holds nothing";
        EXPECT_EQ(cloud->isPhyEnable(), !c.dissolves);
    }
}

TEST_F(CloudTest, ItHidesWhenItHasDissolvedAndComesBackOnReset) {
    CBlock_Cloud* cloud = placeCloud();
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getArmature()->getAnimation()->getCurrentMovementID(), "state_1");
    Rider* r = ride({324, 560}, {0, -6}, 0);
    ASSERT_TRUE(stepUntilDissolved(cloud, 25));
    // The body goes at once; the cloud shows while it dissolves (8 frames), then hides.
    EXPECT_FALSE(cloud->isPhyEnable());
    EXPECT_EQ(cloud->getArmature()->getAnimation()->getCurrentMovementID(), "state_2");
    // Seven and then two more frames bracket the end of the 8-frame movement: still visible at 7,
    // gone at 9.
    step(7);
    EXPECT_TRUE(cloud->getRenderNode()->isVisible());
    EXPECT_FALSE(cloud->isGone());
    step(2);
    EXPECT_FALSE(cloud->getRenderNode()->isVisible());
    EXPECT_TRUE(cloud->isGone());
    // The first rider leaves before the reset, so that the second dissolve can come only from the
    // new one.
    dismiss(r);

    section->reset();
    EXPECT_FALSE(cloud->isDissolving());
    EXPECT_TRUE(cloud->getRenderNode()->isVisible());
    EXPECT_TRUE(cloud->isPhyEnable());
    EXPECT_EQ(cloud->getArmature()->getAnimation()->getCurrentMovementID(), "state_1");
    ride({324, 560}, {0, -6}, 0);
    EXPECT_TRUE(stepUntilDissolved(cloud, 25)) << "whole again, it dissolves again";
}
