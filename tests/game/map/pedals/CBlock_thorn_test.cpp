#include "game/map/pedals/CBlock_thorn.h"

#include "tests/game/map/pedals/PedalFixture.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace {

// The ledge spans y 383-417, the spikes above it 417-433.
class ThornTest : public PedalFixture {
protected:
    void SetUp() override {
        PedalFixture::SetUp();
        countCollisions();
        thorn = place<CBlock_thorn>({thornNode(Vec2(324, 400))});
        ASSERT_NE(thorn, nullptr);
    }
    CBlock_thorn* thorn = nullptr;
};

} // namespace

TEST_F(ThornTest, SpikesHurtWhatComesDownOnThemAndTheLedgeBelowHoldsIt) {
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        int frames;
        std::vector<int> codes;
        bool collides;
    } cases[] = {
        // Down onto the spikes (hurt, passing through them) and on to the ledge (a landing).
        {"from above", {324, 600}, {0, -8}, 25, {2015, 2001}, true},
        // Sideways into the spikes only (approach 0): no hurt, and they never hold anything.
        {"level with the spikes", {100, 425 + 47.5f - 4}, {8, 0}, 20, {}, false},
        // Sideways into the ledge (approach 0): a landing request, as on a plain pedal.
        {"level with the ledge", {100, 360}, {8, 0}, 20, {2001}, true},
        {"from below", {324, 200}, {0, 8}, 20, {}, false},
    };
    for (const Case& c : cases) {
        preSolves = 0;
        Probe* p = approach(c.from, c.perFrame, c.frames);
        EXPECT_EQ(p->codes, c.codes) << c.what;
        EXPECT_EQ(preSolves > 0, c.collides) << c.what;
        world->removeGameObject(p, 1);
        step();
        EXPECT_FALSE(thorn->isOnThorn(p)) << c.what; // its contacts ended when it left
    }
}

TEST_F(ThornTest, StayingOnTheSpikesHurtsOnceAndComingBackHurtsAgain) {
    Probe* p = approach(Vec2(324, 530), Vec2(0, -4), 14); // its bottom 482.5 -> 426.5: in the spikes
    EXPECT_EQ(p->count(2015), 1);
    EXPECT_TRUE(thorn->isOnThorn(p));
    p->getRenderNode()->stopAllActions();
    step(30); // resting in them
    EXPECT_EQ(p->count(2015), 1);
    p->getRenderNode()->setPositionY(600); // off the spikes
    step(2);
    EXPECT_FALSE(thorn->isOnThorn(p));
    p->getRenderNode()->runAction(StepMove::create(Vec2(0, -8)));
    step(25);
    EXPECT_EQ(p->count(2015), 2);
}
