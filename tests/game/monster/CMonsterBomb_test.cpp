// The bomb's watch: the player inside its 400 x 650 sensor makes it alert on the next tick
// ("relax_2", then "relax_3"), leaving puts it back at rest; a freeze holds the change.
#include "game/monster/CMonsterBomb.h"
#include "game/monster/MonsterFixture.h"

#include "engine/anim/SkeletonAnimation.h"

#include <gtest/gtest.h>

using namespace monstertest;

namespace {

class BombTest : public MonsterFixture {
protected:
    CMonsterBomb* bombAt(const Vec2& pedal) {
        node = monsterNode("monsterBomb", pedal + Vec2(0, 19));
        section = place({pedalAt(pedal), node});
        auto* b = monsterOf<CMonsterBomb>(section, node);
        EXPECT_NE(b, nullptr);
        step(3);
        return b;
    }
    std::string playing() const {
        const vexa::SkeletonTrackEntry* e = bomb->getSkeleton()->getCurrent(0);
        return e ? e->getAnimationName() : "";
    }
    vexa::Node* node = nullptr;
    CMapSection* section = nullptr;
    CMonsterBomb* bomb = nullptr;
};

} // namespace

TEST_F(BombTest, GrowsAlertWhileThePlayerIsNearAndRestsWhenItLeaves) {
    bomb = bombAt(Vec2(324, 200));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(playing(), "relax_1");
    // Just inside the sensor's corner (it reaches 200 to each side and 325 up and down).
    playerAt(Vec2(324 - 200 - 25, 217 + 300));
    step();
    EXPECT_EQ(bomb->getWatchCount(), 1u);
    EXPECT_FALSE(bomb->isAlert());
    step();
    EXPECT_TRUE(bomb->isAlert());
    EXPECT_EQ(playing(), "relax_2");
    ASSERT_TRUE(stepUntil([&] { return playing() == "relax_3"; }, 20));
    EXPECT_EQ(heard("playerHurt"), 0);
    // Outside it, at rest again.
    playerAt(Vec2(324 - 200 - 40, 217 + 300));
    step();
    EXPECT_EQ(bomb->getWatchCount(), 0u);
    EXPECT_FALSE(bomb->isAlert());
    EXPECT_EQ(playing(), "relax_1");
}

TEST_F(BombTest, AFrozenBombNoticesThePlayerOnlyAfterTheFreeze) {
    bomb = bombAt(Vec2(324, 200));
    ASSERT_NE(bomb, nullptr);
    freeze(true);
    playerAt(Vec2(200, 300));
    step(5);
    EXPECT_EQ(bomb->getWatchCount(), 1u);
    EXPECT_FALSE(bomb->isAlert());
    freeze(false);
    step();
    EXPECT_TRUE(bomb->isAlert());
}
