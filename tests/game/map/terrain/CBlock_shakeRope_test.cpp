#include "game/map/terrain/CBlock_shakeRope.h"

#include "tests/game/map/terrain/TerrainFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace terraintest;

namespace {

// The fixture's rope hangs from (324, 700): 200 long, its 40 x 30 grip centred on its end.
class ShakeRopeTest : public TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        rope = place<CBlock_shakeRope>({ropeNode(Vec2(324, 700))});
        ASSERT_NE(rope, nullptr);
    }
    /** The lowest and highest rotation over frames frames, and the largest step. */
    void swing(int frames, float* lowest, float* highest, float* fastest) {
        *lowest = *highest = rope->getRopeRotation();
        *fastest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const float before = rope->getRopeRotation();
            step();
            *lowest = std::min(*lowest, rope->getRopeRotation());
            *highest = std::max(*highest, rope->getRopeRotation());
            *fastest = std::max(*fastest, std::fabs(rope->getRopeRotation() - before));
        }
    }
    CBlock_shakeRope* rope = nullptr;
};

constexpr float kFrame = 1.0f / 30.0f;

} // namespace

TEST(ShakeRopeLimits, APushWidensTheSwingTowardsItAndNarrowsItTheOtherWay) {
    struct Case {
        float f, lower, upper;
    } cases[] = {
        {0, -35, 35},
        {1, -70, 19.25f},
        {-1, -19.25f, 70},
        {0.5f, -52.5f, 27.125f},
    };
    for (const Case& c : cases) {
        float lower = 0, upper = 0;
        CBlock_shakeRope::getSwingLimits(c.f, &lower, &upper);
        EXPECT_FLOAT_EQ(lower, c.lower) << c.f;
        EXPECT_FLOAT_EQ(upper, c.upper) << c.f;
    }
}

TEST_F(ShakeRopeTest, ItSwingsBetweenItsLimitsFasterTheWayItIsPushed) {
    EXPECT_EQ(rope->getSwingState(), CBlock_shakeRope::SWING_ONE_WAY);
    struct Case {
        float push;
        float lower, upper;
        float fastest; // degrees a frame
    } cases[] = {
        {0, -35, 35, 45 * kFrame},
        {1, -70, 19.25f, 45 * 1.65f * kFrame},  // the rotation falls 65 % faster
        {-1, -19.25f, 70, 45 * 1.65f * kFrame}, // and rises 65 % faster the other way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.push);
        rope->changeForceDirX(c.push);
        float lowest, highest, fastest;
        swing(240, &lowest, &highest, &fastest); // long enough to settle into the new limits
        swing(240, &lowest, &highest, &fastest);
        EXPECT_NEAR(lowest, c.lower, fastest + 1e-3f);
        EXPECT_LT(lowest, c.lower + 1e-3f);
        EXPECT_NEAR(highest, c.upper, fastest + 1e-3f);
        EXPECT_GT(highest, c.upper - 1e-3f);
        EXPECT_NEAR(fastest, c.fastest, 1e-3f);
    }
    section->reset();
    EXPECT_FLOAT_EQ(rope->getRopeRotation(), 0.0f);
    EXPECT_FLOAT_EQ(rope->getForceDirX(), 0.0f);
}

TEST_F(ShakeRopeTest, TheGripAndItsBodySwingWithTheRope) {
    step(20); // 30 degrees swung the one way (rotation -30: the end to the right)
    ASSERT_NEAR(rope->getRopeRotation(), -30.0f, 1e-3f);
    const float a = 30.0f * 0.017453292f;
    const Vec2 end(324 + 200 * std::sin(a), 700 - 200 * std::cos(a)); // the grip's centre
    EXPECT_TRUE(rope->getPhyBody()->getPosition().fuzzyEquals(end, 0.01f));
    // Held at the middle of the grip's bottom edge, 3 further down the grip.
    const Vec2 down(std::sin(a), -std::cos(a));
    EXPECT_TRUE(rope->getCurHandWorldPos().fuzzyEquals(end + down * 18.0f, 0.01f))
        << rope->getCurHandWorldPos().x << ", " << rope->getCurHandWorldPos().y;
}

TEST_F(ShakeRopeTest, ThePlayerTouchingItIsToldWhichRopeItIs) {
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        GAME_OBJECT_TYPE type;
        bool told;
    } cases[] = {
        // The grip (40 x 30 about (324, 500)) drifts right as the rope swings.
        {"from above", {330, 575}, {0, -6}, OT_PLAYER, true},
        {"from below", {330, 425}, {0, 6}, OT_PLAYER, true},
        {"from the side", {260, 500}, {10, 0}, OT_PLAYER, true},
        {"a monster", {330, 575}, {0, -6}, OT_MONSTER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        section->reset();
        preSolves = 0;
        Rider* r = ride(c.from, c.perFrame, 10, nullptr, c.type);
        ASSERT_EQ(r->events.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(r->events[0].getEventCodeInt(), 2020);
            EXPECT_EQ(r->events[0].getSender(), rope);
            EXPECT_FALSE(r->events[0].hasEventData());
        }
        EXPECT_EQ(preSolves, 0);
        dismiss(r);
    }
}
