// What each field monster hands the player, by where the player touches it (from above, level
// from the side, from below), and what reaches the player through its event table: a hurt, or
// a stamp's score and bounce, or a glow-worm. Then the all-purpose circle disarming each kind.
#include "game/monster/CMonsterBomb.h"
#include "game/monster/CMonsterGlowworm.h"
#include "game/monster/walkers/CMonsterMechanicalCabrite.h"
#include "game/monster/walkers/CMonsterMechanicalFly.h"
#include "game/monster/walkers/CMonsterMoveOnPedal.h"
#include "game/monster/MonsterFixture.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <functional>

using namespace monstertest;

namespace {

enum class From { ABOVE, SIDE, BELOW };

const char* fromText(From f) {
    return f == From::ABOVE ? "above" : f == From::SIDE ? "side" : "below";
}

/** A seed whose first draw of 0 to 100 is at most 50 (explode) or above it (knock away). */
uint32_t seedFor(bool explode) {
    for (uint32_t s = 1;; ++s) {
        vexa::Random r(s);
        if ((r.randomInt(0, 100) <= 50) == explode) return s;
    }
}

class MonsterContactTest : public MonsterFixture {
protected:
    /** The monster of node, standing on a pedal centred at (324, 200): its feet at 217. */
    template <class T>
    T* standing(vexa::Node* node) {
        node->setPosition(Vec2(324, 219));
        section = place({pedalAt(Vec2(324, 200)), node});
        T* m = monsterOf<T>(section, node);
        EXPECT_NE(m, nullptr);
        step(3);
        return m;
    }
    /** The player comes at a monster whose box spans [feet, feet + height] around x: from
     *  above down onto its top, level from the left, or up from under it. */
    void approach(From from, float x, float feet, float height) {
        // The player's box spans its node y - 27.5 to y + 67.5, 60 wide.
        switch (from) {
        case From::ABOVE:
            playerAt(Vec2(x, feet + height + 27.5f + 12.0f));
            movePlayer(Vec2(0, -4));
            break;
        case From::SIDE:
            // Clear of the pedal under the monster (it would ask the player to land).
            playerAt(Vec2(x - 130.0f, feet + 27.5f + 2.0f));
            movePlayer(Vec2(4, 0));
            break;
        case From::BELOW:
            playerAt(Vec2(x, feet - 67.5f - 60.0f));
            movePlayer(Vec2(0, 4));
            break;
        }
    }
    float score() const { return world->getManifestationScoreValue(); }

    CMapSection* section = nullptr;
};

} // namespace

TEST_F(MonsterContactTest, EachKindHandsThePlayerWhatItsTouchMeans) {
    struct Case {
        const char* kind;
        From from;
        const char* heard; // the player event it becomes; null: none
        float score;       // the manifestation score it adds
    } cases[] = {
        {"walker", From::ABOVE, "playerHurt", 0}, {"walker", From::SIDE, "playerHurt", 0},
        {"fly", From::ABOVE, "blockBounce", 20},  {"fly", From::SIDE, "blockBounce", 20},
        {"fly", From::BELOW, "playerHurt", 0},    {"cabrite", From::ABOVE, "playerHurt", 0},
        {"cabrite", From::SIDE, "playerHurt", 0}, {"bomb", From::ABOVE, "blockBounce", 15},
        {"bomb", From::SIDE, "playerHurt", 0},    {"bomb", From::BELOW, "playerHurt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " from " + fromText(c.from));
        useWorld(false);
        const std::string kind = c.kind;
        vexa::Node* node = kind == "walker" ? monsterNode("monsterMove", Vec2())
                           : kind == "fly"  ? monsterNode("monsterMechanicalFly", Vec2())
                           : kind == "bomb" ? monsterNode("monsterBomb", Vec2())
                                            : cabriteNode(Vec2(), vexa::Size(10, 10));
        CMonster* m = standing<CMonster>(node);
        ASSERT_NE(m, nullptr);
        const float height = kind == "walker" ? 62 : kind == "fly" ? 56 : kind == "bomb" ? 68 : 82;
        const float x = node->getPositionX();
        approach(c.from, x, node->getPositionY(), height);
        ASSERT_TRUE(stepUntil([&] { return heard("playerHurt") + heard("blockBounce") > 0; }, 60));
        step(2);
        EXPECT_EQ(heard(c.heard), 1);
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(heard(std::string(c.heard) == "playerHurt" ? "blockBounce" : "playerHurt"), 0)
            << "the other meaning reached the player too";
    }
}

TEST_F(MonsterContactTest, AStampedFlyGoesAtItsDeadEventAndComesBackWithItsSection) {
    vexa::Node* node = monsterNode("monsterMechanicalFly", Vec2());
    auto* fly = standing<CMonsterMechanicalFly>(node);
    ASSERT_NE(fly, nullptr);
    approach(From::ABOVE, node->getPositionX(), node->getPositionY(), 56);
    ASSERT_TRUE(stepUntil([&] { return fly->isDead(); }, 40));
    park(); // before it lands on the pedal
    EXPECT_EQ(fly->getSkeleton()->getCurrent(0)->getAnimationName(), "dead");
    EXPECT_TRUE(node->isVisible());
    // Hidden and disabled once its death has played; it never leaves the world.
    ASSERT_TRUE(stepUntil([&] { return !node->isVisible(); }, 40));
    EXPECT_FALSE(fly->isPhyEnable());
    EXPECT_TRUE(fly->isInGameWorld());
    step(20);
    EXPECT_EQ(heard("blockBounce"), 1); // stamped once
    section->reset();
    EXPECT_FALSE(fly->isDead());
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(fly->isPhyEnable());
}

TEST_F(MonsterContactTest, AStampedBombExplodesOrFliesOffAndLeavesAStoryWorld) {
    for (bool explode : {true, false}) {
        for (bool endless : {false, true}) {
            SCOPED_TRACE(std::string(explode ? "explodes" : "knocked away") +
                         (endless ? ", endless" : ", story"));
            useWorld(endless);
            vexa::Node* node = monsterNode("monsterBomb", Vec2());
            auto* bomb = standing<CMonsterBomb>(node);
            ASSERT_NE(bomb, nullptr);
            vexa::RefPtr<CMonsterBomb> keep(bomb);
            const Vec2 stoodAt = node->getPosition();
            EXPECT_LT(stoodAt.y, 219.0f); // it fell onto the pedal
            approach(From::ABOVE, node->getPositionX(), node->getPositionY(), 68);
            vexa::Random::getInstance().setSeed(seedFor(explode));
            ASSERT_TRUE(stepUntil([&] { return bomb->isDead(); }, 40));
            park(); // before it lands on the pedal
            EXPECT_EQ(heard("blockBounce"), 1);
            EXPECT_FALSE(bomb->isPhyEnable());
            if (explode) {
                // The burst's file loads first; then "dead_2" plays with it.
                ASSERT_TRUE(stepUntil(
                    [&] { return bomb->getSkeleton()->getChildByName(CMonsterBomb::kEffectName); }, 5));
                EXPECT_EQ(bomb->getSkeleton()->getCurrent(0)->getAnimationName(), "dead_2");
            } else {
                EXPECT_EQ(bomb->getSkeleton()->getCurrent(0)->getAnimationName(), "dead_1");
                EXPECT_EQ(node->getLocalZOrder(), 4970); // above the monsters of layer 1
                step(9);
                EXPECT_GT(node->getPositionY(), stoodAt.y + 100.0f); // up and away
                EXPECT_GT(node->getPositionZ(), 100.0f);             // toward the viewer
            }
            ASSERT_TRUE(stepUntil([&] { return !bomb->isInGameWorld() || !node->isVisible(); }, 40));
            step();
            EXPECT_EQ(bomb->isInGameWorld(), endless);
            EXPECT_EQ(section->getMonsters().size(), endless ? 1u : 0u);
            EXPECT_EQ(heard("blockBounce"), 1);
            EXPECT_EQ(heard("playerHurt"), 0);
            if (endless) {
                section->reset();
                EXPECT_TRUE(node->isVisible());
                EXPECT_EQ(node->getPosition(), Vec2(324, 219)); // where the layout put it
                EXPECT_EQ(node->getLocalZOrder(), 4910);
                EXPECT_FALSE(bomb->isDead());
            }
        }
    }
}

TEST_F(MonsterContactTest, AFrozenBombStillDiesAtFullSpeed) {
    vexa::Node* node = monsterNode("monsterBomb", Vec2());
    auto* bomb = standing<CMonsterBomb>(node);
    ASSERT_NE(bomb, nullptr);
    freeze(true);
    EXPECT_EQ(bomb->getSkeleton()->getTimeScale(), 0.0f);
    approach(From::ABOVE, node->getPositionX(), node->getPositionY(), 68);
    vexa::Random::getInstance().setSeed(seedFor(true));
    ASSERT_TRUE(stepUntil([&] { return bomb->isDead(); }, 40));
    EXPECT_EQ(bomb->getSkeleton()->getTimeScale(), 1.0f);
    vexa::RefPtr<CMonsterBomb> keep(bomb);
    EXPECT_TRUE(stepUntil([&] { return !bomb->isInGameWorld(); }, 40));
}

TEST_F(MonsterContactTest, AGlowwormCountsOnceAndLeaves) {
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "story");
        useWorld(endless);
        vexa::Node* node = glowwormNode(Vec2(324, 300), {});
        section = place({node});
        auto* worm = monsterOf<CMonsterGlowworm>(section, node);
        ASSERT_NE(worm, nullptr);
        vexa::RefPtr<CMonsterGlowworm> keep(worm);
        approach(From::SIDE, 324, 300 - 18, 36);
        ASSERT_TRUE(stepUntil([&] { return worm->isCollected(); }, 60));
        step(30); // the player goes on through where it was
        EXPECT_EQ(world->getGlowwormCount(), 1);
        EXPECT_EQ(player->getGlowwormNum(), 1);
        EXPECT_EQ(score(), 20.0f);
        EXPECT_EQ(worm->isInGameWorld(), endless);
        EXPECT_EQ(node->isVisible(), !endless);
        EXPECT_FALSE(worm->isPhyEnable());
        if (endless) {
            section->reset();
            EXPECT_TRUE(node->isVisible());
            EXPECT_TRUE(worm->isPhyEnable());
            EXPECT_FALSE(worm->isCollected());
        }
    }
}

TEST_F(MonsterContactTest, TheCircleDisarmsEachKindUntilItLeaves) {
    struct Case {
        const char* keyword;
        float height;
        From from;
        const char* armedHeard; // what the touch means once armed again
    } cases[] = {
        {"monsterMove", 62, From::SIDE, "playerHurt"},
        {"monsterMechanicalFly", 56, From::SIDE, "blockBounce"},
        {"monsterMechanicalCabrite", 82, From::SIDE, "playerHurt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        useWorld(false);
        vexa::Node* node = std::string(c.keyword) == "monsterMechanicalCabrite"
                               ? cabriteNode(Vec2(), vexa::Size(10, 10))
                               : monsterNode(c.keyword, Vec2());
        auto* walker = standing<CMonsterWalker>(node);
        ASSERT_NE(walker, nullptr);
        // The circle reaches it first: disarmed, the walker holds still and the touch means nothing.
        vexa::PhysicsShape* circle = addCircle(150.0f);
        approach(c.from, node->getPositionX(), node->getPositionY(), c.height);
        ASSERT_TRUE(stepUntil([&] { return walker->isDisarmed(); }, 20));
        step(40);
        EXPECT_EQ(names, std::vector<std::string>()) << "a disarmed monster touched the player";
        // It holds still while the circle holds it (the player stands in its way meanwhile).
        movePlayer(Vec2());
        const float x = node->getPositionX();
        step(20);
        EXPECT_EQ(node->getPositionX(), x);
        // Without the circle it is armed again, and the next touch counts.
        park();
        removeCircle(circle);
        step(2);
        EXPECT_FALSE(walker->isDisarmed());
        approach(c.from, node->getPositionX(), node->getPositionY(), c.height);
        EXPECT_TRUE(stepUntil([&] { return heard(c.armedHeard) > 0; }, 60));
    }
}

TEST_F(MonsterContactTest, ADisarmedBombCanStillBeStampedButIsNotAlerted) {
    vexa::Node* node = monsterNode("monsterBomb", Vec2());
    auto* bomb = standing<CMonsterBomb>(node);
    ASSERT_NE(bomb, nullptr);
    vexa::PhysicsShape* circle = addCircle(150.0f);
    // The player stands beside it, in its sensor and in the circle's reach.
    playerAt(Vec2(324 - 160, 250));
    ASSERT_TRUE(stepUntil([&] { return bomb->isDisarmed(); }, 10));
    EXPECT_GT(bomb->getWatchCount(), 0u);
    step(10);
    EXPECT_FALSE(bomb->isAlert());
    // The circle goes: on the next tick the bomb grows alert (the player is still near).
    removeCircle(circle);
    step();
    EXPECT_FALSE(bomb->isDisarmed());
    ASSERT_TRUE(stepUntil([&] { return bomb->isAlert(); }, 3));
    // Disarmed again, it can still be stamped on.
    circle = addCircle(150.0f);
    ASSERT_TRUE(stepUntil([&] { return bomb->isDisarmed(); }, 10));
    approach(From::ABOVE, node->getPositionX(), node->getPositionY(), 68);
    vexa::Random::getInstance().setSeed(seedFor(true));
    EXPECT_TRUE(stepUntil([&] { return bomb->isDead(); }, 40));
    EXPECT_EQ(heard("blockBounce"), 1);
}

TEST_F(MonsterContactTest, WorkQueuedForAMonsterThatHasLeftDoesNothing) {
    // A bomb stamped to explode, gone from the world while its burst's file loads: the load's
    // call-back finds no bomb.
    vexa::Node* bombNode = monsterNode("monsterBomb", Vec2());
    auto* bomb = standing<CMonsterBomb>(bombNode);
    ASSERT_NE(bomb, nullptr);
    vexa::ArmatureDataManager::destroyInstance(); // so that the file has to load again
    approach(From::ABOVE, bombNode->getPositionX(), bombNode->getPositionY(), 68);
    vexa::Random::getInstance().setSeed(seedFor(true));
    ASSERT_TRUE(stepUntil([&] { return bomb->isDead(); }, 40));
    park();
    vexa::RefPtr<vexa::SkeletonAnimation> keptSkeleton(bomb->getSkeleton());
    world->removeGameObject(bomb, -1);
    step(5);
    EXPECT_EQ(keptSkeleton->getChildByName(CMonsterBomb::kEffectName), nullptr);
}
