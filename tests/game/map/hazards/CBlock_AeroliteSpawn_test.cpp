/*
 * Tests a trigger block that drops a rock once an actor is in its area and its countdown has run
 * out. Each test places a trigger, puts actors in or near the area, steps the world at 30 frames a
 * second and looks at the trigger's state and at the rocks in layer 1. A drop switches the
 * trigger's physics off, so it stays spent until reset() arms it again, this time with the
 * interval as the wait. Other tests cover the contact mask, which follows the current layer, and
 * the rock layout, which follows the level name.
 */
#include "game/map/hazards/CBlock_AeroliteSpawn.h"

#include "game/monster/CGameObjectAerolite.h"
#include "tests/game/map/hazards/HazardFixture.h"

#include <gtest/gtest.h>

using namespace hazardtest;

namespace {

class RockTriggerTest : public HazardFixture {
protected:
    /** A trigger at (324, 1800) whose 648 x 200 area lies around y 400. */
    CBlock_AeroliteSpawn* trigger(const std::string& params) {
        // The area is offset from the node: 1800 - 1400 gives its y of 400. Actors are placed down
        // there, while rocks start up at the node itself.
        auto* t = place<CBlock_AeroliteSpawn>(
            {triggerNode(Vec2(324, 1800), Vec2(0, -1400), vexa::Size(648, 200), params)});
        EXPECT_NE(t, nullptr);
        return t;
    }
    /** The rocks among layer 1's objects. */
    std::vector<CGameObjectAerolite*> rocks() const {
        std::vector<CGameObjectAerolite*> out;
        for (CGameWorldObject* o : world->getMapLayer(1)->getLayerObjects())
            if (auto* r = dynamic_cast<CGameObjectAerolite*>(o)) out.push_back(r);
        return out;
    }
    /** Steps frames frames and returns the most rocks seen at once. */
    std::size_t stepCountingRocks(int frames) {
        // This is the largest number present after a single step, not a total: two rocks that
        // follow each other without overlapping still give 1.
        std::size_t most = 0;
        for (int i = 0; i < frames; ++i) {
            step();
            most = std::max(most, rocks().size());
        }
        return most;
    }
    /** A started story world named name, in place of the fixture's. */
    void useLevelName(const std::string& name) {
        // The old world is ended and its root node detached from the scene before reset() replaces
        // it. Triggers and actors must be placed after this call, since earlier ones belong to the
        // old world.
        world->end();
        world->getRootNode()->removeFromParent();
        ValueMap desc = levelDesc();
        desc["levelName"] = Value(name);
        world.reset(CGameWorldMgr::getInstance()->newGameWorldWithDesc(desc));
        ASSERT_TRUE(world);
        scene->addChild(world->getRootNode());
        world->start();
    }
    static unsigned int contactMask(CBlock_AeroliteSpawn* t) {
        return t->getPhyBody()->getShapes().front()->getContactTestBitmask();
    }
};

} // namespace

TEST_F(RockTriggerTest, TheFirstDelayHoldsTheDropThenOneRockFallsAndNoMore) {
    CBlock_AeroliteSpawn* t = trigger("p-BACspawnBeginNeedTime:3,BACspawnIntervalTime:5");
    EXPECT_FLOAT_EQ(t->getFirstDelay(), 3.0f);
    EXPECT_FLOAT_EQ(t->getSpawnInterval(), 5.0f);
    actorAt(Vec2(324, 400));
    // 88 frames are 2.93 s, just short of the 3 s delay at frame 90.
    EXPECT_EQ(stepCountingRocks(88), 0u) << "nothing before 3 s, though the player is inside";
    EXPECT_EQ(t->getObjectsInArea(), 1);
    // Allows up to frame 92 for the drop and stops at the first rock, so that its position is read
    // close to the start of its fall.
    for (int i = 0; i < 4 && rocks().empty(); ++i)
        step();
    ASSERT_EQ(rocks().size(), 1u) << "one rock once 3 s have passed";
    EXPECT_FALSE(t->isPhyEnable());
    EXPECT_EQ(t->getObjectsInArea(), 0);
    // The countdown already holds the interval, although a spent trigger does not use it until it
    // is reset.
    EXPECT_FLOAT_EQ(t->getCountdown(), 5.0f);
    // It starts from the trigger node's place and falls.
    const Vec2 at = rocks().front()->getRenderNode()->getPosition();
    EXPECT_NEAR(at.x, 324.0f, 1e-3);
    // The tolerance is three frames of falling at 400 px a second, 40 px, plus a little for
    // rounding.
    EXPECT_NEAR(at.y, 1800.0f, 400.0f / 30.0f * 3 + 1e-2);
    // 300 frames are 10 s, twice the interval, so a trigger that was still armed would have had
    // time to drop again.
    EXPECT_LE(stepCountingRocks(300), 1u) << "the player still inside: no second rock";
    EXPECT_EQ(t->getObjectsInArea(), 0);
}

TEST_F(RockTriggerTest, OnlyActorsInsideCountAndNobodyInsideDropsNothing) {
    CBlock_AeroliteSpawn* t = trigger("p-BACspawnBeginNeedTime:0");
    standAt(Vec2(324, 400)); // a probe is no actor
    actorAt(Vec2(324, 900)); // an actor outside the area
    EXPECT_EQ(stepCountingRocks(60), 0u);
    EXPECT_EQ(t->getObjectsInArea(), 0);
    EXPECT_TRUE(t->isPhyEnable());
    Actor* in = actorAt(Vec2(100, 420));
    step(2);
    EXPECT_EQ(rocks().size(), 1u);
    // The drop has already set the count to 0, so the actor's leaving must not take one off again.
    world->removeGameObject(in, -1);
    step(2);
    EXPECT_EQ(t->getObjectsInArea(), 0) << "never below 0";
}

TEST_F(RockTriggerTest, AResetArmsItAgain) {
    CBlock_AeroliteSpawn* t = trigger("p-BACspawnBeginNeedTime:0,BACspawnIntervalTime:2");
    actorAt(Vec2(324, 400));
    step(2);
    ASSERT_EQ(rocks().size(), 1u);
    t->reset();
    EXPECT_TRUE(t->isPhyEnable());
    EXPECT_FLOAT_EQ(t->getCountdown(), 2.0f);
    EXPECT_EQ(t->getObjectsInArea(), 0);
    // The actor inside is met again; the second rock waits for the interval.
    step(55);
    EXPECT_EQ(rocks().size(), 1u);
    // The 55 frames so far are 1.83 s, under the 2 s interval; 8 more make 2.1 s. The first rock
    // must still exist for the count to reach 2.
    step(8);
    EXPECT_EQ(rocks().size(), 2u);
}

TEST_F(RockTriggerTest, TheSensorHearsThePlayerOnlyWhileItsLayerIsCurrent) {
    CBlock_AeroliteSpawn* t = trigger("");
    EXPECT_EQ(contactMask(t), static_cast<unsigned>(PHY_CATEGORY_PLAYER));
    struct Case {
        Value data;
        unsigned int mask;
    } cases[] = {{Value(1), PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER},
                 {Value(-1), PHY_CATEGORY_MONSTER},
                 {Value(2), PHY_CATEGORY_MONSTER},
                 {Value(), PHY_CATEGORY_MONSTER}};
    // The cases share one trigger and run in order: the first, naming its own layer 1, adds the
    // player bit, and the next must clear it again. An event without a layer number counts as
    // another layer.
    for (const Case& c : cases) {
        CEventMgr::getInstance()->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, UEV_GAME_LAYER_CHANGED, c.data));
        EXPECT_EQ(contactMask(t), c.mask) << c.data.asString();
    }
}

TEST_F(RockTriggerTest, TheChapterPicksItsRockLayoutWhenThereIsOne) {
    testsupport::writeFile(dir.file("QT/Aerolite-4.csb"), armatureLayout("hazards.ExportJson", "rock"));
    struct Case {
        const char* level;
        const char* layout;
    } cases[] = {{"4-2", "QT/Aerolite-4.csb"}, {"9-1", ""}};
    for (const Case& c : cases) {
        // The world is replaced first, so that the trigger is placed in the one that carries the
        // new level name. "4-2" leads to the layout numbered 4; chapter 9 has none, which leaves
        // the path empty.
        useLevelName(c.level);
        CBlock_AeroliteSpawn* t = trigger("p-BACspawnBeginNeedTime:0");
        EXPECT_EQ(t->getRockLayoutPath(), c.layout) << c.level;
        actorAt(Vec2(324, 400));
        step(2);
        EXPECT_EQ(rocks().size(), 1u) << c.level << ": the default rock without a chapter's own";
    }
}

TEST_F(RockTriggerTest, ARockThatCannotBeMadeIsSkipped) {
    // A rock layout without the armature: no rock can be made of it.
    testsupport::writeFile(
        dir.file("QT/Aerolite.csb"),
        R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node", "name": "rock"}})");
    useLevelName("9-1"); // a chapter without a rock of its own
    CBlock_AeroliteSpawn* t = trigger("p-BACspawnBeginNeedTime:0");
    actorAt(Vec2(324, 400));
    EXPECT_EQ(stepCountingRocks(10), 0u);
    EXPECT_FALSE(t->isPhyEnable()) << "spent all the same";
}
