// The glow-worm's path: from where it is placed through its waypoints (in the order of their
// numbers, gaps allowed) and back, "moveTime" seconds each way, then the same way backwards;
// turning toward where it floats; halting through a freeze; from the start again on a reset.
#include "game/monster/CMonsterGlowworm.h"
#include "game/monster/MonsterFixture.h"

#include "engine/anim/SkeletonAnimation.h"

#include <gtest/gtest.h>

using namespace monstertest;

namespace {

class GlowwormTest : public MonsterFixture {
protected:
    CMonsterGlowworm* wormAt(const Vec2& pos, const std::vector<std::pair<std::string, Vec2>>& waypoints,
                             const std::string& params = "") {
        node = glowwormNode(pos, waypoints, params);
        section = place({node});
        auto* w = monsterOf<CMonsterGlowworm>(section, node);
        EXPECT_NE(w, nullptr);
        return w;
    }
    Vec2 at() const { return worm->getSkeleton()->getPosition(); }
    static void expectNear(const Vec2& a, const Vec2& b) {
        EXPECT_NEAR(a.x, b.x, 0.05f);
        EXPECT_NEAR(a.y, b.y, 0.05f);
    }
    vexa::Node* node = nullptr;
    CMapSection* section = nullptr;
    CMonsterGlowworm* worm = nullptr;
};

} // namespace

TEST_F(GlowwormTest, LoopsThroughItsWaypointsAndBackEachWayInItsMoveTime) {
    // Four legs each way (start, 1, 2, 3, start), half a second each.
    worm = wormAt(Vec2(300, 400),
                  {{"movePos_1", Vec2(100, 0)}, {"movePos_2", Vec2(100, 100)}, {"movePos_3", Vec2(0, 100)}},
                  "p-moveTime:2");
    ASSERT_NE(worm, nullptr);
    EXPECT_EQ(worm->getMoveTime(), 2.0f);
    EXPECT_EQ(worm->getPath().size(), 5u);
    EXPECT_EQ(node->getChildByName("movePos_1"), nullptr); // taken out of the layout
    const Vec2 there[] = {Vec2(100, 0), Vec2(100, 100), Vec2(0, 100), Vec2(0, 0)};
    const Vec2 back[] = {Vec2(0, 100), Vec2(100, 100), Vec2(100, 0), Vec2(0, 0)};
    for (const Vec2& p : there) {
        step(15);
        expectNear(at(), p);
    }
    for (const Vec2& p : back) {
        step(15);
        expectNear(at(), p);
    }
    step(15);
    expectNear(at(), Vec2(100, 0)); // and round again
    EXPECT_EQ(worm->getSkeleton()->getCurrent(0)->getAnimationName(), "move");
}

TEST_F(GlowwormTest, WaypointsWithGapsInTheirNumbersRunInTheirOrder) {
    worm = wormAt(Vec2(300, 400), {{"movePos_10", Vec2(0, 50)},
                                   {"movePos_3", Vec2(50, 50)},
                                   {"movePos_1", Vec2(50, 0)},
                                   {"movePosX", Vec2(9, 9)},
                                   {"movePos_", Vec2(9, 9)}});
    ASSERT_NE(worm, nullptr);
    const std::vector<Vec2> want = {Vec2(), Vec2(50, 0), Vec2(50, 50), Vec2(0, 50), Vec2()};
    EXPECT_EQ(worm->getPath(), want);
    EXPECT_EQ(worm->getMoveTime(), 5.0f);
    EXPECT_NE(node->getChildByName("movePosX"), nullptr); // not a waypoint
}

TEST_F(GlowwormTest, WithoutWaypointsItHoversInPlace) {
    worm = wormAt(Vec2(300, 400), {});
    ASSERT_NE(worm, nullptr);
    EXPECT_TRUE(worm->getPath().empty());
    step(40);
    EXPECT_EQ(at(), Vec2());
    EXPECT_EQ(node->getPosition(), Vec2(300, 400)); // no gravity
    EXPECT_EQ(worm->getSkeleton()->getCurrent(0)->getAnimationName(), "move");
}

TEST_F(GlowwormTest, TurnsTowardWhereItFloats) {
    worm = wormAt(Vec2(300, 400), {{"movePos_1", Vec2(120, 0)}}, "p-moveTime:1");
    ASSERT_NE(worm, nullptr);
    step(8);
    EXPECT_LT(worm->getSkeleton()->getScaleX(), 0.0f); // going right
    step(22);
    EXPECT_GT(worm->getSkeleton()->getScaleX(), 0.0f); // coming back left
}

TEST_F(GlowwormTest, AFreezeHaltsItsPathWhereItStands) {
    worm = wormAt(Vec2(300, 400), {{"movePos_1", Vec2(120, 0)}}, "p-moveTime:2");
    ASSERT_NE(worm, nullptr);
    step(15);
    const Vec2 halfOut = at(); // half way along the first leg
    freeze(true);
    const Vec2 stood = at();
    step(20);
    EXPECT_EQ(at(), stood);
    EXPECT_EQ(worm->getSkeleton()->getTimeScale(), 0.0f);
    freeze(false);
    step(1);
    EXPECT_GT(at().x, stood.x);
    // A reset starts the path from its beginning.
    step(20);
    section->reset();
    EXPECT_EQ(at(), Vec2());
    step(15);
    expectNear(at(), halfOut);
}
