// The pedal patrol the walkers share (the plain walker stands for all three here): it lands,
// walks the way it faces at 30 px/s, turns at a pedal's edges, crosses the joint of two
// adjoining pedals, stops in the air, rides a moving pedal, ignores landings on other pedal
// kinds, and stands still through a time freeze.
#include "game/monster/walkers/CMonsterMechanicalFly.h"
#include "game/monster/walkers/CMonsterMoveOnPedal.h"
#include "game/monster/MonsterFixture.h"

#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace monstertest;

namespace {

class WalkerTest : public MonsterFixture {
protected:
    /** A walker at x on a shipped pedal at (pedalX, 200); landed. */
    CMonsterMoveOnPedal* walkerOn(float pedalX, float x) {
        pedal = pedalAt(Vec2(pedalX, 200));
        node = monsterNode("monsterMove", Vec2(x, 219));
        section = place({pedal, node});
        auto* walker = monsterOf<CMonsterMoveOnPedal>(section, node);
        EXPECT_NE(walker, nullptr);
        if (walker) {
            EXPECT_TRUE(stepUntil([&] { return walker->getPedalsUnderfootCount() > 0; }));
        }
        return walker;
    }
    vexa::Node* pedal = nullptr;
    vexa::Node* node = nullptr;
    CMapSection* section = nullptr;
};

} // namespace

TEST_F(WalkerTest, WalksTheWayItFacesAndTurnsAtEachEdge) {
    CMonsterMoveOnPedal* walker = walkerOn(324, 330);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->getWalkDirection(), -1.0f); // drawn facing left
    EXPECT_EQ(walker->getSkeleton()->getCurrent(0)->getAnimationName(), "move");

    // 30 pixels a second.
    step();
    const float x0 = node->getPositionX();
    step(15);
    EXPECT_NEAR(x0 - node->getPositionX(), 15.0f, 0.01f);

    // At the left edge it stands while it turns, then walks right facing right.
    ASSERT_TRUE(stepUntil([&] { return walker->isTurning(); }, 150));
    const float turnedAt = node->getPositionX();
    EXPECT_LT(turnedAt, 324.0f - 40.0f);
    step(10);
    EXPECT_EQ(node->getPositionX(), turnedAt);
    ASSERT_TRUE(stepUntil([&] { return !walker->isTurning(); }, 60));
    EXPECT_EQ(walker->getWalkDirection(), 1.0f);
    EXPECT_LT(walker->getSkeleton()->getScaleX(), 0.0f);
    step(3);
    EXPECT_EQ(walker->getSkeleton()->getCurrent(0)->getAnimationName(), "move");
    EXPECT_GT(node->getPositionX(), turnedAt);

    // And back at the right edge; it never leaves its pedal.
    float lo = 1e9f, hi = -1e9f;
    ASSERT_TRUE(stepUntil(
        [&] {
            lo = std::min(lo, node->getPositionX());
            hi = std::max(hi, node->getPositionX());
            return walker->isTurning();
        },
        300));
    EXPECT_GT(node->getPositionX(), 324.0f + 40.0f);
    EXPECT_GE(lo, 324.0f - 90.0f);
    EXPECT_LE(hi, 324.0f + 90.0f);
    ASSERT_TRUE(stepUntil([&] { return !walker->isTurning(); }, 60));
    EXPECT_EQ(walker->getWalkDirection(), -1.0f);
    EXPECT_GT(walker->getSkeleton()->getScaleX(), 0.0f);
    EXPECT_EQ(walker->getPedalsUnderfootCount(), 1u);
}

TEST_F(WalkerTest, CrossesTheJointOfAdjoiningPedalsButTurnsAtAGap) {
    // Two pedals whose edges meet: both edges are touched together, and it walks on.
    vexa::Node* right = pedalAt(Vec2(424, 200));
    vexa::Node* left = pedalAt(Vec2(234, 200));
    node = monsterNode("monsterMove", Vec2(450, 219));
    section = place({right, left, node});
    auto* walker = monsterOf<CMonsterMoveOnPedal>(section, node);
    ASSERT_NE(walker, nullptr);
    ASSERT_TRUE(stepUntil([&] { return walker->getPedalsUnderfootCount() > 0; }));
    ASSERT_TRUE(stepUntil([&] { return node->getPositionX() < 280.0f || walker->isTurning(); }, 300));
    EXPECT_FALSE(walker->isTurning()) << "turned at " << node->getPositionX();
    EXPECT_EQ(walker->getPedalsUnderfootCount(), 1u); // it has left the right one
    EXPECT_EQ(walker->getWalkDirection(), -1.0f);

    // The shipped pair leaves a gap between its pedals: a walker on one of them turns there.
    useWorld(false);
    vexa::Node* pair = shipped("mapSection/block/pedal_pair.csb", Vec2(324, 200));
    ASSERT_NE(pair, nullptr);
    node = monsterNode("monsterMove", Vec2(454, 219));
    section = place({pair, node});
    walker = monsterOf<CMonsterMoveOnPedal>(section, node);
    ASSERT_NE(walker, nullptr);
    ASSERT_TRUE(stepUntil([&] { return walker->isTurning(); }, 300));
    EXPECT_GT(node->getPositionX(), 324.0f);
}

TEST_F(WalkerTest, StopsInTheAirAndWalksOnWhereItLands) {
    CMonsterMoveOnPedal* walker = walkerOn(324, 324);
    ASSERT_NE(walker, nullptr);
    step(5);
    // Lifted off its pedal it stops and shows its setup pose.
    walker->getPhyBody()->setGravityEnable(false);
    node->setPosition(Vec2(324, 400));
    step(3);
    EXPECT_EQ(walker->getPedalsUnderfootCount(), 0u);
    EXPECT_EQ(walker->getWalkDirection(), 0.0f);
    EXPECT_EQ(walker->getSkeleton()->getCurrent(0), nullptr);
    const float x = node->getPositionX();
    step(10);
    EXPECT_EQ(node->getPositionX(), x);
    // Dropped again, it walks the way it faces.
    walker->getPhyBody()->setGravityEnable(true);
    ASSERT_TRUE(stepUntil([&] { return walker->getPedalsUnderfootCount() > 0; }));
    EXPECT_EQ(walker->getWalkDirection(), -1.0f);
}

TEST_F(WalkerTest, RidesAMovingPedal) {
    CMonsterMoveOnPedal* walker = walkerOn(324, 324);
    ASSERT_NE(walker, nullptr);
    pedal->runAction(StepMove::create(Vec2(1.5f, 0.0f)));
    for (int i = 0; i < 240; ++i) {
        step();
        ASSERT_EQ(walker->getPedalsUnderfootCount(), 1u) << "frame " << i;
        ASSERT_LE(std::fabs(node->getPositionX() - pedal->getPositionX()), 90.0f) << "frame " << i;
    }
    EXPECT_NEAR(node->getPositionY(), 217.0f, 3.0f);
}

TEST_F(WalkerTest, ALandingOnAnotherPedalKindDoesNotStartIt) {
    vexa::Node* once = shipped("mapSection/block/pedal_once.csb", Vec2(324, 200));
    ASSERT_NE(once, nullptr);
    node = monsterNode("monsterMove", Vec2(324, 225));
    section = place({once, node});
    auto* walker = monsterOf<CMonsterMoveOnPedal>(section, node);
    ASSERT_NE(walker, nullptr);
    step(30);
    EXPECT_NEAR(node->getPositionY(), 217.0f, 4.0f); // it stands on the pedal
    EXPECT_EQ(walker->getWalkDirection(), 0.0f);
    EXPECT_EQ(walker->getPedalsUnderfootCount(), 0u);
    EXPECT_EQ(node->getPositionX(), 324.0f);
}

TEST_F(WalkerTest, AFreezeHoldsItsWalkAndItsAnimationButNotItsSting) {
    CMonsterMoveOnPedal* walker = walkerOn(324, 324);
    ASSERT_NE(walker, nullptr);
    walker->setTimeSpeed(0.5f);
    step(2);
    freeze(true);
    EXPECT_TRUE(walker->isFrozen());
    EXPECT_EQ(walker->getSkeleton()->getTimeScale(), 0.0f);
    const float x = node->getPositionX();
    const double t = walker->getSkeleton()->getCurrent(0)->getTrackTime();
    step(20);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(walker->getSkeleton()->getCurrent(0)->getTrackTime(), t);
    // A frozen walker still hurts.
    playerAt(Vec2(node->getPositionX() - 100.0f, 240));
    movePlayer(Vec2(4, 0));
    ASSERT_TRUE(stepUntil([&] { return heard("playerHurt") > 0; }, 40));
    park();
    // After the freeze the skeleton runs at 1, whatever the object's time speed.
    freeze(false);
    EXPECT_FALSE(walker->isFrozen());
    EXPECT_EQ(walker->getSkeleton()->getTimeScale(), 1.0f);
    // Its flinch plays out, then it walks on.
    EXPECT_TRUE(stepUntil([&] { return node->getPositionX() != x; }, 30));
}

TEST_F(WalkerTest, AMonsterOfAnotherLayerNeverTouchesThePlayer) {
    useWorld(false, 2);
    vexa::Node* near = monsterNode("monsterMove", Vec2(200, 300));
    vexa::Node* far = monsterNode("monsterMove", Vec2(450, 300));
    CMapSection* s1 = place({pedalAt(Vec2(200, 280)), near}, 1);
    CMapSection* s2 = place({pedalAt(Vec2(450, 280)), far}, 2);
    auto* a = monsterOf<CMonster>(s1, near);
    auto* b = monsterOf<CMonster>(s2, far);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getPhyBody()->getGroup(), 1);
    EXPECT_EQ(b->getPhyBody()->getGroup(), 2);
    EXPECT_EQ(near->getLocalZOrder(), 4910);
    EXPECT_EQ(far->getLocalZOrder(), 4810);
    step(10);
    // The player (on layer 1) sweeps through both.
    playerAt(Vec2(100, 320));
    movePlayer(Vec2(6, 0));
    step(70);
    EXPECT_EQ(heard("playerHurt"), 1);
}
