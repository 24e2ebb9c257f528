// The cabrite's chase: the player inside its perception box and level with it (or lower) is
// walked at, 36 px/s, until within 10 px of the player's x or at the pedal's edge; a higher
// player is leapt at, 230 px straight up, once per landing; the player leaving the box ends
// the chase. A freeze holds the chase too.
#include "game/monster/walkers/CMonsterMechanicalCabrite.h"
#include "game/monster/MonsterFixture.h"

#include "engine/anim/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace monstertest;

namespace {

class CabriteTest : public MonsterFixture {
protected:
    /** A cabrite at x on the shipped pedal at (324, 200), its sensor 420 x 300; landed. */
    CMonsterMechanicalCabrite* cabriteAt(float x) {
        node = cabriteNode(Vec2(x, 219));
        section = place({pedalAt(Vec2(324, 200)), node});
        auto* c = monsterOf<CMonsterMechanicalCabrite>(section, node);
        EXPECT_NE(c, nullptr);
        if (c) {
            EXPECT_TRUE(stepUntil([&] { return c->getPedalsUnderfootCount() > 0; }));
        }
        return c;
    }
    vexa::Node* node = nullptr;
    CMapSection* section = nullptr;
};

} // namespace

TEST_F(CabriteTest, WalksAtALevelPlayerAndWaitsBesideIt) {
    CMonsterMechanicalCabrite* cabrite = cabriteAt(290);
    ASSERT_NE(cabrite, nullptr);
    step(2);
    EXPECT_FALSE(cabrite->isChasing());
    // The player below the pedal, inside the sensor: lower counts as level.
    playerAt(Vec2(340, 120));
    ASSERT_TRUE(stepUntil([&] { return cabrite->isChasing(); }, 3));
    EXPECT_EQ(cabrite->getChaseState(), CMonsterMechanicalCabrite::CHASE_APPROACH);
    EXPECT_EQ(cabrite->getSensorCount(), 1);
    step(2);
    const float x0 = node->getPositionX();
    step(10);
    EXPECT_NEAR(node->getPositionX() - x0, 12.0f, 0.05f); // 36 px a second, toward the player
    EXPECT_LT(node->getScaleX(), 0.0f);                   // facing right
    ASSERT_TRUE(stepUntil([&] { return node->getPositionX() >= 330.0f; }, 60));
    step(20);
    EXPECT_LE(node->getPositionX(), 331.2f); // it waits within 10 px of the player's x
    EXPECT_EQ(cabrite->getSkeleton()->getCurrent(0)->getAnimationName(), "relax_2");

    // A player beyond the pedal's end: it waits at the edge.
    playerAt(Vec2(520, 120));
    ASSERT_TRUE(stepUntil([&] { return cabrite->isAtEdgeAhead(1.0f); }, 120));
    const float atEdge = node->getPositionX();
    step(20);
    EXPECT_EQ(node->getPositionX(), atEdge);
    EXPECT_LT(atEdge + 50.0f, 324.0f + 100.0f);

    // Out of the sensor the chase ends; it patrols again.
    park();
    ASSERT_TRUE(stepUntil([&] { return !cabrite->isChasing(); }, 3));
    EXPECT_EQ(cabrite->getSensorCount(), 0);
    step(2);
    EXPECT_EQ(cabrite->getSkeleton()->getCurrent(0)->getAnimationName(), "move");
    EXPECT_EQ(heard("playerHurt"), 0);
}

TEST_F(CabriteTest, LeapsAtAHigherPlayerOncePerLanding) {
    CMonsterMechanicalCabrite* cabrite = cabriteAt(324);
    ASSERT_NE(cabrite, nullptr);
    const float ground = node->getPositionY();
    // Higher than the cabrite, off to the side.
    playerAt(Vec2(470, 330));
    ASSERT_TRUE(
        stepUntil([&] { return cabrite->getJumpPhase() == CMonsterMechanicalCabrite::JUMP_RISING; }, 4));
    const float x = node->getPositionX();
    EXPECT_EQ(cabrite->getChaseState(), CMonsterMechanicalCabrite::CHASE_JUMP);
    EXPECT_EQ(cabrite->getSkeleton()->getCurrent(0)->getAnimationName(), "jump");
    EXPECT_FALSE(cabrite->getPhyBody()->isGravityEnabled());
    float top = ground;
    ASSERT_TRUE(stepUntil(
        [&] {
            top = std::max(top, node->getPositionY());
            return cabrite->getJumpPhase() == CMonsterMechanicalCabrite::JUMP_FALLING;
        },
        25));
    EXPECT_NEAR(top - ground, 230.0f, 2.0f);
    EXPECT_TRUE(cabrite->getPhyBody()->isGravityEnabled());
    EXPECT_EQ(cabrite->getSkeleton()->getCurrent(0)->getAnimationName(), "down");
    // It comes down on its pedal and leaps again.
    ASSERT_TRUE(
        stepUntil([&] { return cabrite->getJumpPhase() == CMonsterMechanicalCabrite::JUMP_RISING; }, 60));
    EXPECT_NEAR(node->getPositionX(), x, 0.01f); // straight up and down
    EXPECT_EQ(heard("playerHurt"), 0);
}

TEST_F(CabriteTest, AFreezeHoldsTheChase) {
    CMonsterMechanicalCabrite* cabrite = cabriteAt(290);
    ASSERT_NE(cabrite, nullptr);
    freeze(true);
    playerAt(Vec2(400, 120));
    step(3);
    EXPECT_TRUE(cabrite->isChasing()); // it still senses the player
    const float x = node->getPositionX();
    step(20);
    EXPECT_EQ(node->getPositionX(), x);
    freeze(false);
    step(5);
    EXPECT_GT(node->getPositionX(), x);
}

TEST_F(CabriteTest, AResetKeepsItsChase) {
    CMonsterMechanicalCabrite* cabrite = cabriteAt(290);
    ASSERT_NE(cabrite, nullptr);
    playerAt(Vec2(400, 120));
    step(15);
    ASSERT_TRUE(cabrite->isChasing());
    section->reset();
    EXPECT_EQ(node->getPosition(), Vec2(290, 219));
    EXPECT_EQ(cabrite->getChaseState(), CMonsterMechanicalCabrite::CHASE_APPROACH);
    EXPECT_EQ(cabrite->getSensorCount(), 1);
    EXPECT_EQ(cabrite->getWalkDirection(), 0.0f);
    EXPECT_EQ(cabrite->getSkeleton()->getCurrent(0)->getAnimationName(), "relax_1");
}
