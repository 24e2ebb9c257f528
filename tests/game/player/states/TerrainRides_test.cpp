// The terrain rides end to end, through the shipped blocks: a spring's launch, a slideway ride
// from entry to its exit sprint, a rope caught, pushed and let go by a tap, a layer jump through
// a door and back with the layers' events, a cloud that dissolves under a falling player.
#include "game/map/terrain/CBlock_Cloud.h"
#include "game/map/terrain/CBlock_convertLayer.h"
#include "game/map/terrain/CBlock_shakeRope.h"
#include "game/map/terrain/CBlock_slideway.h"
#include "game/map/terrain/CBlock_spring.h"
#include "game/player/SPRINT_TYPE.h"
#include "game/player/states/CPlayerState_ConvertLayer.h"
#include "game/player/states/CPlayerState_HandShope.h"
#include "game/player/states/CPlayerState_Slideway.h"
#include "game/player/states/CPlayerState_Sprint.h"
#include "tests/game/player/states/TerrainStateFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace statetest;

namespace {

class TerrainRideTest : public TerrainStateFixture {
protected:
    void SetUp() override {
        TerrainStateFixture::SetUp();
        useWorld(levelDesc(2, 200000.0f));
    }
    CPlayerState_Sprint* sprint() { return static_cast<CPlayerState_Sprint*>(sys->getState(PS_SPRINT)); }
};

} // namespace

TEST_F(TerrainRideTest, ASpringLaunchesAFallingPlayerByItsSpeedTimesItsTime) {
    auto* spring = placeShipped<CBlock_spring>("mapSection/block/spring.csb", Vec2(324, 300));
    ASSERT_NE(spring, nullptr);
    const float height = spring->getSpringSpeed() * spring->getSpringTime();
    ASSERT_GT(height, 0.0f);
    player->getRenderNode()->setPosition(Vec2(324, 420));
    enter(PS_DROP);
    const int landing = stepUntil([&] { return state() == PS_SPRINT; }, 60);
    ASSERT_LE(landing, 60);
    EXPECT_EQ(sprint()->getSprintType(), SPRINT_PLAIN);
    EXPECT_TRUE(played("terrain_4.ogg"));
    const float y0 = pos().y;
    const int frames = stepUntil([&] { return state() == PS_DROP; });
    EXPECT_EQ(frames, static_cast<int>(std::lround(spring->getSpringTime() * 30)));
    EXPECT_NEAR(pos().y - y0, height, 0.5f);
    EXPECT_EQ(entered, (std::vector<std::string>{"sprint", "drop"}));
}

TEST_F(TerrainRideTest, ASlidewayCarriesThePlayerRoundItsCentreAndThrowsItOutAlongTheChute) {
    const Vec2 centre(324, 600);
    auto* chute = placeShipped<CBlock_slideway>("mapSection/block/slideway.csb", centre);
    ASSERT_NE(chute, nullptr);
    // Falling into the lower end of the chute.
    player->getRenderNode()->setPosition(centre + Vec2(-20, -110));
    enter(PS_DROP);
    ASSERT_LE(stepUntil([&] { return state() == PS_SLIDE_WAY; }, 30), 30);
    EXPECT_TRUE(played("terrain_8.ogg"));
    EXPECT_TRUE(chute->isInside(player));
    auto* ride = static_cast<CPlayerState_Slideway*>(sys->getState(PS_SLIDE_WAY));
    EXPECT_EQ(ride->getSlideway(), chute);

    // On the circle within a few frames, then along it clockwise (round the left side) until
    // the chute lets go.
    float leanAtExit = 0.0f, turned = 0.0f;
    int frames = 0;
    while (state() == PS_SLIDE_WAY && frames < 120) {
        leanAtExit = player->getInsideNode()->getRotation();
        turned = ride->getTurnedAngle();
        step();
        ++frames;
        if (frames > 8 && state() == PS_SLIDE_WAY) {
            EXPECT_NEAR((pos() - centre).length(), CPlayerState_Slideway::kRideRadius, 1.0f) << frames;
            EXPECT_LT(pos().x, centre.x + 1.0f) << frames; // the left side
        }
    }
    ASSERT_EQ(state(), PS_SPRINT);
    EXPECT_FALSE(chute->isInside(player));
    EXPECT_GT(turned, 90.0f);
    EXPECT_NEAR(frames, turned / std::fabs(chute->getRotateSpeed()) * 30.0f, 1.5f);
    // The exit sprint: the chute's speed, a share of its time for the angle turned, along the lean.
    EXPECT_EQ(sprint()->getSprintType(), SPRINT_SLIDEWAY);
    EXPECT_NEAR(sprint()->getDuration(),
                CPlayerState_Slideway::exitTimeFactor(turned + std::fabs(chute->getRotateSpeed()) / 30.0f) *
                    chute->getOutSprintTime(),
                1e-3f);
    EXPECT_NEAR(sprint()->getMove().length(), chute->getOutSprintSpeed() * sprint()->getDuration(), 0.5f);
    EXPECT_GT(sprint()->getMove().x, 0.0f); // up and to the right
    EXPECT_GT(sprint()->getMove().y, 0.0f);
    EXPECT_GT(leanAtExit, 0.0f);
    EXPECT_LE(stepUntil([&] { return state() == PS_DROP; }), 60);
    EXPECT_FLOAT_EQ(player->getInsideNode()->getRotation(), 0.0f);
    EXPECT_EQ(entered, (std::vector<std::string>{"slideWay", "sprint", "drop"}));
}

TEST_F(TerrainRideTest, ARopeHoldsThePlayerAtItsGripSwingsWithItsPushAndATapLetsGo) {
    auto* rope = placeShipped<CBlock_shakeRope>("mapSection/block/rope.csb", Vec2(324, 900));
    ASSERT_NE(rope, nullptr);
    step();
    // Rising into the grip.
    const Vec2 grip = world->getRootNode()->convertToNodeSpace(rope->getCurHandWorldPos());
    player->getRenderNode()->setPosition(grip + Vec2(0, -120));
    enter(PS_DROP);
    ASSERT_TRUE(bounce());
    ASSERT_LE(stepUntil([&] { return state() == PS_HAND_ROPE; }, 30), 30);
    EXPECT_EQ(static_cast<CPlayerState_HandShope*>(sys->getState(PS_HAND_ROPE))->getRope(), rope);

    // Hanging: the player is where the grip is, frame after frame, as the rope swings.
    const float r0 = rope->getRopeRotation();
    for (int i = 0; i < 20; ++i) {
        step();
        const Vec2 hand = world->getRootNode()->convertToNodeSpace(rope->getCurHandWorldPos());
        // The player's tick runs before the rope's: it is where the grip was a frame ago.
        EXPECT_LT((pos() - hand).length(), 10.0f) << i;
    }
    EXPECT_NE(rope->getRopeRotation(), r0);
    EXPECT_EQ(state(), PS_HAND_ROPE);
    const float xBefore = pos().x;
    tilt(1.0f);
    step();
    EXPECT_FLOAT_EQ(rope->getForceDirX(), 1.0f);
    EXPECT_NEAR(pos().x, xBefore, 20.0f); // no steering of its own: it goes where the rope goes

    // A tap lets go: a normal jump from the grip, and the rope swings free.
    const float y0 = pos().y;
    tap();
    EXPECT_EQ(state(), PS_JUMP);
    EXPECT_FLOAT_EQ(rope->getForceDirX(), 0.0f);
    EXPECT_EQ(stepUntil([&] { return state() != PS_JUMP; }), 15); // 0.4 s rise and 0.1 s pause
    EXPECT_NEAR(pos().y - y0, player->getPlayerConfig()->jumpHeight, 1.0f);
    EXPECT_EQ(entered, (std::vector<std::string>{"jump", "none", "jump", "drop"}));
}

TEST_F(TerrainRideTest, SpaceHeldOnTheRopeLetsGoToo) {
    auto* rope = placeShipped<CBlock_shakeRope>("mapSection/block/rope.csb", Vec2(324, 900));
    ASSERT_NE(rope, nullptr);
    step();
    enter(PS_DROP);
    ASSERT_TRUE(player->onUserEvent([&] {
        USER_EVENTDATA e(UEC_BLOCK, UEV_BLOCK_SHAKE_ROPE);
        e.setSender(rope);
        return e;
    }()));
    ASSERT_EQ(state(), PS_HAND_ROPE);
    CInputMgr::getInstance()->onKeyBoardPress(vexa::EventKeyboard::KeyCode::KEY_SPACE, nullptr);
    step();
    CInputMgr::getInstance()->onKeyBoardReleased(vexa::EventKeyboard::KeyCode::KEY_SPACE, nullptr);
    EXPECT_EQ(state(), PS_JUMP);
}

TEST_F(TerrainRideTest, ADoorTakesThePlayerOneLayerBackAndAnotherBringsItForward) {
    auto* back = placeShipped<CBlock_convertLayer>("mapSection/block/portal.csb", Vec2(324, 300),
                                                   "p-CBCLlayernum:1", 1);
    ASSERT_NE(back, nullptr);
    player->getRenderNode()->setPosition(Vec2(324, 420));
    ASSERT_EQ(group(), 1);
    enter(PS_DROP);
    ASSERT_LE(stepUntil([&] { return state() == PS_CONVERT_LAYER; }, 60), 60);
    EXPECT_EQ(world->getCurMapLayerNo(), 2);
    EXPECT_EQ(group(), CPlayerState_ConvertLayer::kBetweenLayersGroup);
    EXPECT_TRUE(played("terrain_cg.ogg"));
    const float y0 = pos().y;
    step();
    EXPECT_NE(player->getRenderNode()->getChildByName(CPlayerState_ConvertLayer::kTrailEffectName), nullptr);
    // Two seconds a layer: the hop ends on frame 60 in the new layer's depth and order.
    EXPECT_EQ(stepUntil([&] { return state() == PS_DROP; }), 59);
    EXPECT_EQ(layerEvents, (std::vector<std::pair<int, int>>{{1001, 1}, {1011, 1}, {1002, 1}, {1003, 1}}));
    EXPECT_EQ(group(), 2);
    EXPECT_FLOAT_EQ(player->getRenderNode()->getPositionZ(), -500.0f);
    EXPECT_EQ(player->getRenderNode()->getLocalZOrder(), 4850);
    EXPECT_NEAR(pos().y - y0, 40.0f, 1.0f);
    EXPECT_EQ(player->getRenderNode()->getChildByName(CPlayerState_ConvertLayer::kTrailEffectName), nullptr);
    EXPECT_EQ(entered, (std::vector<std::string>{"convertlayer", "drop"}));

    // A door on the back layer with step -1 brings the player forward again.
    layerEvents.clear();
    auto* forward = placeShipped<CBlock_convertLayer>("mapSection/block/portal.csb", pos() + Vec2(0, -200),
                                                      "p-CBCLlayernum:-1", 2);
    ASSERT_NE(forward, nullptr);
    ASSERT_LE(stepUntil([&] { return state() == PS_CONVERT_LAYER; }, 60), 60);
    EXPECT_EQ(world->getCurMapLayerNo(), 1);
    EXPECT_LE(stepUntil([&] { return state() == PS_DROP; }), 60);
    EXPECT_EQ(group(), 1);
    EXPECT_FLOAT_EQ(player->getRenderNode()->getPositionZ(), 0.0f);
    EXPECT_EQ(player->getRenderNode()->getLocalZOrder(), 4950);
    EXPECT_EQ(layerEvents, (std::vector<std::pair<int, int>>{{1001, 2}, {1011, 2}, {1002, 2}, {1003, 2}}));
}

TEST_F(TerrainRideTest, ACloudDissolvesUnderAFallingPlayerWhoFallsOn) {
    auto* cloud = placeShipped<CBlock_Cloud>("mapSection/block/cloud.csb", Vec2(324, 400));
    ASSERT_NE(cloud, nullptr);
    player->getRenderNode()->setPosition(Vec2(324, 520));
    enter(PS_DROP);
    ASSERT_LE(stepUntil([&] { return cloud->isDissolving(); }, 60), 60);
    EXPECT_EQ(state(), PS_DROP);
    EXPECT_LE(stepUntil([&] { return pos().y < 300.0f; }, 90), 90);
    EXPECT_EQ(state(), PS_DROP);
    EXPECT_TRUE(entered.empty());
    EXPECT_LE(stepUntil([&] { return cloud->isGone(); }, 90), 90);
}

namespace {

class ShippedSectionRideTest : public TerrainStateFixture {
protected:
    void SetUp() override {
        TerrainStateFixture::SetUp();
        useWorld(levelDesc(1, 200000.0f));
    }
    /** The shipped section file as the first section of layer 1. */
    void useSection(const std::string& file) {
        vexa::Node* node = vexa::ui::LayoutReader::getInstance()->createNode(file);
        ASSERT_NE(node, nullptr) << file;
        CMapLayer* layer = world->getMapLayer(1);
        CMapSection* s = stackSection(layer, node);
        layer->getSectionRoot()->addChild(s->getRenderNode());
        step();
    }
    /** From a bounce at from, with the tilt held at x, the states the player goes through
     *  within frames frames. */
    std::vector<std::string> jumpFrom(const Vec2& from, float x, int frames) {
        player->getRenderNode()->setPosition(from);
        enter(PS_DROP);
        tilt(x);
        EXPECT_TRUE(bounce());
        step(frames);
        tilt(0.0f);
        return entered;
    }
    static bool has(const std::vector<std::string>& states, const char* s) {
        return std::find(states.begin(), states.end(), s) != states.end();
    }
};

} // namespace

TEST_F(ShippedSectionRideTest, TheChuteSectionsSlidewayIsReachedFromItsRightHandLedge) {
    useSection("mapSection/sec_1_chute.csb");
    const auto states = jumpFrom(Vec2(470, 327), -1.0f, 90);
    EXPECT_TRUE(has(states, "slideWay")) << testing::PrintToString(states);
}

TEST_F(ShippedSectionRideTest, TheRopeSectionsFirstGripIsCaughtStraightUpFromTheLedgeBelowIt) {
    useSection("mapSection/sec_1_ropes.csb");
    const auto states = jumpFrom(Vec2(480, 517), 0.0f, 20);
    EXPECT_EQ(state(), PS_HAND_ROPE) << testing::PrintToString(states);
}

TEST_F(ShippedSectionRideTest, TheSpringSectionsFirstSpringIsReachedFromTheFirstLedge) {
    useSection("mapSection/sec_1_springs.csb");
    const auto states = jumpFrom(Vec2(324, 117), -0.3f, 60);
    EXPECT_TRUE(has(states, "sprint")) << testing::PrintToString(states);
}

TEST_F(ShippedSectionRideTest, AFallThroughACloudOfTheCloudSectionLandsOnTheLedgeBelowIt) {
    useSection("mapSection/sec_1_clouds.csb");
    struct Case {
        Vec2 above;   // over a cloud
        float ledgeY; // the top of the ledge below it
    } cases[] = {{{470, 600}, 327}, {{270, 400}, 117}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above.x);
        player->getRenderNode()->setPosition(c.above);
        enter(PS_DROP);
        ASSERT_LE(stepUntil([&] { return state() == PS_JUMP; }, 60), 60);
        EXPECT_NEAR(pos().y, c.ledgeY, 40.0f); // it landed on the ledge, not on the cloud
    }
}
