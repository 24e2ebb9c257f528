/*
 * Drops falling rocks into a recording world and checks what they sound, show and hit on the way
 * down. A test places a rock through the fixture, advances the world in ticks of 1/30 s, then
 * reads the rock's position, its warning marker and the voices still playing. Sound checks compare
 * against a voice count taken before the rock exists, so that count has to come first. The later
 * tests cover removal, a hidden layer, contact with an actor, time speed and layer changes.
 */
#include "game/monster/CGameObjectAerolite.h"

#include "tests/game/map/hazards/HazardFixture.h"

#include "engine/anim/Armature.h"

#include <gtest/gtest.h>

using namespace hazardtest;

namespace {

class RockTest : public HazardFixture {
protected:
    /** A rock of the test layout dropped into layer layerNo at (x, y). */
    CGameObjectAerolite* drop(float x, float y, int layerNo = 1) {
        CGameObjectAerolite* rock = CGameObjectAerolite::create("");
        // EXPECT, not ASSERT: a fatal assertion returns void and cannot stand in a function that
        // returns a pointer. A failed create therefore comes back as null for the caller to check.
        EXPECT_NE(rock, nullptr) << vexa::ui::LayoutReader::getInstance()->getLastError();
        if (!rock) return nullptr;
        rock->getRenderNode()->setPosition(Vec2(x, y));
        world->getMapLayer(layerNo)->addGameObject(rock);
        return rock;
    }
    /** True while rock is one of layer 1's objects. */
    bool inLayer(const CGameObjectAerolite* rock) const {
        // Compares addresses without dereferencing the rock. It looks in layer 1 alone, so it
        // would answer false for a rock dropped into layer 2.
        for (CGameWorldObject* o : world->getMapLayer(1)->getLayerObjects())
            if (o == rock) return true;
        return false;
    }
};

} // namespace

TEST_F(RockTest, WarnsAboveTheScreenRumblesOnItAndLeavesOnceOutOfSightWithEverySoundStopped) {
    const std::size_t before = voices();
    // This reference keeps the rock readable after the layer drops it; the checks after the loop
    // still call it.
    vexa::RefPtr<CGameObjectAerolite> rock(drop(200, 1500));
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->getSpeed(), Vec2(0, -400));
    step(1);
    // Above the screen (1080 high): the alarm and the marker at the top edge above the rock.
    EXPECT_TRUE(sounding("warning.ogg"));
    EXPECT_FALSE(sounding("enemy_4.ogg"));
    vexa::RefPtr<vexa::Armature> marker(rock->getWarningArmature()); // held: the rock lets it go
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->getParent(), scene);
    EXPECT_EQ(marker->getLocalZOrder(), 100);
    EXPECT_NEAR(marker->getPosition().x, 200.0f, 1e-2);
    EXPECT_NEAR(marker->getPosition().y, 1080.0f - 40.0f, 1e-2);
    EXPECT_FLOAT_EQ(marker->getScaleX(), 2.0f);
    bool line = false;
    // Children that are not armatures are skipped, and |= keeps a match whatever children follow
    // it.
    for (vexa::Node* c : marker->getChildren())
        if (auto* a = dynamic_cast<vexa::Armature*>(c))
            line |= a->getArmatureName() == "jingshixian" &&
                    a->getAnimation()->getCurrentMovementID() == "state1";
    EXPECT_TRUE(line) << "the warning line under the marker";
    EXPECT_EQ(marker->getAnimation()->getCurrentMovementID(), "state_2");
    // 420 px above the top: on screen after a little over a second, rumbling.
    step(35);
    // 36 ticks so far (1 + 35) at 400 / 30 px each make 480 px, so y is 1020, already 60 px below
    // the top edge.
    EXPECT_NEAR(rock->getRenderNode()->getPosition().y, 1500.0f - 400.0f / 30.0f * 36, 0.1f);
    EXPECT_FALSE(sounding("warning.ogg"));
    EXPECT_TRUE(sounding("enemy_4.ogg"));
    EXPECT_EQ(rock->getWarningArmature(), nullptr);
    EXPECT_EQ(marker->getParent(), nullptr);
    // Below the bottom edge: quiet, and gone once out of sight.
    int frames = 0;
    // From y = 1020 the rock needs 77 ticks to pass 0. The cap of 200 ends the loop if it never
    // leaves, and the check after it then fails.
    while (inLayer(rock.get()) && frames < 200) {
        step();
        ++frames;
        if (rock->getRenderNode()->getPosition().y < 0.0f) {
            EXPECT_FALSE(sounding("enemy_4.ogg"));
        }
    }
    EXPECT_FALSE(inLayer(rock.get()));
    EXPECT_TRUE(rock->isGone());
    EXPECT_LT(rock->getRenderNode()->getPosition().y, 0.0f) << "not before it is below the screen";
    EXPECT_FALSE(rock->isInGameWorld());
    EXPECT_EQ(voices(), before) << "no voice outlives the rock";
}

TEST_F(RockTest, ARockTakenOutOfTheWorldStopsItsAlarmAndTakesItsMarkerDown) {
    const std::size_t before = voices();
    {
        vexa::RefPtr<CGameObjectAerolite> rock(drop(300, 1600));
        step(1);
        ASSERT_TRUE(rock->isWarningSoundOn());
        vexa::RefPtr<vexa::Armature> marker(rock->getWarningArmature());
        ASSERT_TRUE(marker);
        // No tick follows, so the removal itself has to silence the alarm and detach the marker.
        world->getMapLayer(1)->removeAllSection(); // the endless world's stage change
        EXPECT_FALSE(rock->isWarningSoundOn());
        EXPECT_EQ(marker->getParent(), nullptr);
        EXPECT_EQ(voices(), before);
    }
    // And one that dies while it still sounds (a world torn down) stops it in its destructor.
    {
        CGameObjectAerolite* loose = CGameObjectAerolite::create("");
        ASSERT_NE(loose, nullptr);
        loose->retain();
        loose->getRenderNode()->setPosition(Vec2(300, 500));
        scene->addChild(loose->getRenderNode());
        // Ticked by hand, because this rock was added to the scene and not to a map layer.
        loose->userTick(1.0f / 30); // on screen: rumbling
        ASSERT_TRUE(loose->isFallingSoundOn());
        EXPECT_EQ(voices(), before + 1);
        loose->getRenderNode()->removeFromParent();
        loose->release();
    }
    step(1);
    EXPECT_EQ(voices(), before);
}

TEST_F(RockTest, AHiddenLayerShowsNoWarning) {
    useRecordingWorld(false, 2);
    vexa::RefPtr<CGameObjectAerolite> rock(drop(300, 1500, 2));
    world->getMapLayer(2)->getRenderNode()->setVisible(false);
    // Five ticks in this test lower the rock only about 67 px, to 1433, still above the screen.
    // The layer's visibility alone decides whether it warns.
    step(3);
    EXPECT_EQ(rock->getWarningArmature(), nullptr);
    EXPECT_FALSE(rock->isWarningSoundOn());
    // Shown, it warns; hidden again, the marker and the alarm go.
    world->getMapLayer(2)->getRenderNode()->setVisible(true);
    step(1);
    EXPECT_NE(rock->getWarningArmature(), nullptr);
    EXPECT_TRUE(rock->isWarningSoundOn());
    world->getMapLayer(2)->getRenderNode()->setVisible(false);
    step(1);
    EXPECT_EQ(rock->getWarningArmature(), nullptr);
    EXPECT_FALSE(rock->isWarningSoundOn());
}

TEST_F(RockTest, ATouchHurtsAndTheRockFliesOn) {
    Actor* a = actorAt(Vec2(300, 700));
    vexa::RefPtr<CGameObjectAerolite> rock(drop(300, 800));
    step(2);
    // Fatal on failure, since front() on an empty list is undefined.
    ASSERT_EQ(a->count(UEV_OBJECT_AEROLITE), 1);
    const USER_EVENTDATA& hurt = a->events.front();
    EXPECT_EQ(hurt.getEventClass(), UEC_OBJECT);
    EXPECT_FLOAT_EQ(hurt.getEventData().asFloat(), 1.0f);
    step(30);
    // 32 ticks make about 427 px, so y is near 373, well past the actor at 700.
    EXPECT_LT(rock->getRenderNode()->getPosition().y, 800.0f - 400.0f) << "it kept falling";
    EXPECT_NEAR(a->getRenderNode()->getPosition().y, 700.0f, 1e-3) << "not pushed";
    EXPECT_EQ(a->count(UEV_OBJECT_AEROLITE), 1);
}

TEST_F(RockTest, ItFallsAtItsTimeSpeedAndIsSolidOnlyInTheCurrentLayer) {
    vexa::RefPtr<CGameObjectAerolite> rock(drop(300, 800));
    rock->setTimeSpeed(0.5f);
    step(30);
    // 30 ticks are one second; at half time speed that is 200 px instead of 400.
    EXPECT_NEAR(rock->getRenderNode()->getPosition().y, 800.0f - 200.0f, 0.1f);
    struct Case {
        Value data;
        bool on;
    } cases[] = {{Value(2), false}, {Value(1), true}, {Value(-1), false}, {Value(), false}, {Value(1), true}};
    for (const Case& c : cases) {
        CEventMgr::getInstance()->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, UEV_GAME_LAYER_CHANGED, c.data));
        EXPECT_EQ(rock->isPhyEnable(), c.on) << c.data.asString();
    }
    EXPECT_EQ(rock->getPhyBody()->getGroup(), 1);
}
