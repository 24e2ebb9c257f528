// The terrain and late states one by one: the dead sprint, the slideway ride's pull and exit
// share, the layer jump refused or cut short, and the balloon's fixed ride.
#include "game/map/terrain/CBlock_convertLayer.h"
#include "game/map/terrain/CBlock_slideway.h"
#include "game/player/SPRINT_TYPE.h"
#include "game/player/states/CPlayerState_ConvertLayer.h"
#include "game/player/states/CPlayerState_DeadSprint.h"
#include "game/player/states/CPlayerState_Slideway.h"
#include "game/player/states/CPlayerState_Sprint.h"
#include "game/player/states/CPlayerState_balloon.h"
#include "tests/game/player/states/TerrainStateFixture.h"

#include "engine/action/Speed.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace statetest;

namespace {

// The distance flown is speed times time, so flight(600, 1) asks for 600 points in 30 frames.
ValueMap flight(float speed, float time) {
    return ValueMap{{"speed", Value(speed)}, {"time", Value(time)}};
}

// Runs the states on a one-layer world by sending the player the events that blocks and items
// would send. The senders return the player's answer, so a test can tell a refused event from a
// taken one.
class TerrainStateTest : public TerrainStateFixture {
protected:
    void SetUp() override {
        TerrainStateFixture::SetUp();
        // Has to come first: useWorld makes a new player and puts it at (324, 300), so a position
        // or hp set earlier would be lost.
        useWorld(levelDesc(1, 200000.0f));
        player->getRenderNode()->setPosition(Vec2(324, 500));
        player->changePlayerHp(5.0f);
    }
    bool named(const char* name, const ValueMap& data) {
        return player->onUserEvent(USER_EVENTDATA(UEC_NAMED, Value(name), Value(data)));
    }
    // True means the player took the event, not that it lost hp; the dead sprint answers true and
    // keeps its hp.
    bool hurt() { return player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_THORN, Value(1.0f))); }
    bool offerChute(CBlock_slideway* chute) {
        return player->onUserEvent(
            USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_SLIDEWAY_BEGIN, Value(static_cast<void*>(chute))));
    }
    // True only ends the ride when chute is the one being ridden; a null pointer stands in for a
    // different chute in the tests.
    bool chuteLetsGo(CBlock_slideway* chute) {
        return player->onUserEvent(
            USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_SLIDEWAY_SEPARATE, Value(static_cast<void*>(chute))));
    }
    /** A shipped chute centred on centre (its pieces lie on its left and bottom). */
    CBlock_slideway* chuteAt(const Vec2& centre) {
        return placeShipped<CBlock_slideway>("mapSection/block/slideway.csb", centre);
    }
    // Looks the state up by its kind, current or not, so check state() before trusting what the
    // ride or the sprint reports.
    CPlayerState_Slideway* ride() { return static_cast<CPlayerState_Slideway*>(sys->getState(PS_SLIDE_WAY)); }
    CPlayerState_Sprint* sprint() { return static_cast<CPlayerState_Sprint*>(sys->getState(PS_SPRINT)); }
};

} // namespace

TEST_F(TerrainStateTest, TheDeadSprintFliesUpUnhurtAndEndsDead) {
    enter(PS_DROP);
    const float y0 = y();
    ASSERT_TRUE(named("startDeadSprint", flight(600.0f, 1.0f)));
    ASSERT_EQ(state(), PS_DEAD_SPRINT);
    EXPECT_TRUE(player->isSprintEffectOpen(SPRINT_SMALL));
    EXPECT_TRUE(played("item9_1.ogg"));
    const float hp = player->getPlayerHp();
    // The hit is taken but costs nothing: hp is read before and after, both times inside the
    // flight.
    EXPECT_TRUE(hurt());
    EXPECT_FLOAT_EQ(player->getPlayerHp(), hp);
    // One second at 30 frames a second, or 20 points a frame over the 600.
    EXPECT_EQ(stepUntil([&] { return state() != PS_DEAD_SPRINT; }), 30);
    EXPECT_NEAR(y() - y0, 600.0f, 0.5f);
    EXPECT_EQ(state(), PS_DEAD);
    EXPECT_FALSE(player->isSprintEffectOpen(SPRINT_SMALL));
    // getPlayerStateText has no name of its own for the dead sprint and gives "none". The fall is
    // not listed because enter() clears the journal.
    EXPECT_EQ(entered, (std::vector<std::string>{"none", "dead"}));
}

// Both flights run as an action wrapped in a Speed under their own tag, which is what lets a new
// time speed reach a flight already under way.
TEST_F(TerrainStateTest, ATimeSpeedChangeMidSprintStretchesTheRestOfTheFlight) {
    struct Case {
        const char* event;
        PLAYER_STATE flying, after;
        int tag;
    } cases[] = {
        {"itemSprint", PS_SPRINT, PS_DROP, CPlayerState_Sprint::kActionTag},
        {"startDeadSprint", PS_DEAD_SPRINT, PS_DEAD, CPlayerState_DeadSprint::kActionTag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A fresh world for each case, since a case leaves its player changed: the second one ends
        // dead.
        useWorld(levelDesc(1, 200000.0f));
        player->getRenderNode()->setPosition(Vec2(324, 500));
        enter(PS_DROP);
        player->setTimeSpeed(1.0f);
        ValueMap data = flight(600.0f, 1.0f);
        data["sprintType"] = Value(SPRINT_ITEM);
        ASSERT_TRUE(named(c.event, data));
        ASSERT_EQ(state(), c.flying);
        step(10);
        player->setTimeSpeed(0.5f);
        // The cast gives null both when no action has the tag and when the action is not a Speed,
        // so the assert below covers both.
        auto* speed = dynamic_cast<vexa::Speed*>(player->getRenderNode()->getActionByTag(c.tag));
        ASSERT_NE(speed, nullptr);
        EXPECT_FLOAT_EQ(speed->getSpeed(), 0.5f);
        // 20 frames of flight were left; at half speed they take 40.
        EXPECT_EQ(stepUntil([&] { return state() != c.flying; }), 40);
        EXPECT_EQ(state(), c.after);
    }
}

// The expected shares fit the size of the angle divided by 100, held between 0.4 and 1.0: 30
// degrees would give 0.3 and is raised to 0.4, 60 gives 0.6, and 250 is cut to 1.0. The sign,
// which is the direction of the turn, does not matter.
TEST_F(TerrainStateTest, TheExitSprintShareGrowsWithTheAngleTurned) {
    struct Case {
        float degrees, factor;
    } cases[] = {{0, 0.4f}, {30, 0.4f}, {-30, 0.4f}, {60, 0.6f}, {100, 1.0f}, {250, 1.0f}, {-250, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CPlayerState_Slideway::exitTimeFactor(c.degrees), c.factor) << c.degrees;
}

TEST_F(TerrainStateTest, AChuteLetsGoWithAShortSprintAfterALittleTurn) {
    CBlock_slideway* chute = chuteAt(Vec2(324, 700));
    ASSERT_NE(chute, nullptr);
    // Straight right of the centre, on the radius, clear of the pieces.
    player->getRenderNode()->setPosition(Vec2(324 + 140, 700));
    enter(PS_DROP);
    ASSERT_TRUE(offerChute(chute));
    // The most whole frames that keep the turn under 30 degrees, with the rotation speed in
    // degrees a second. At 60 degrees a second, for example, 30 degrees take 15 frames, so 14 are
    // stepped and the turn is 28.
    const int frames = static_cast<int>(std::ceil(30.0f / std::fabs(chute->getRotateSpeed()) * 30.0f)) - 1;
    step(frames);
    ASSERT_EQ(state(), PS_SLIDE_WAY);
    const float turned = ride()->getTurnedAngle();
    // Below 40 degrees the share sits at its lowest value, so the duration check at the end can
    // use a plain 0.4 whatever the exact angle is.
    ASSERT_LT(turned, 40.0f);
    // Another chute's let-go is not this ride's end.
    EXPECT_FALSE(chuteLetsGo(nullptr));
    EXPECT_EQ(state(), PS_SLIDE_WAY);
    ASSERT_TRUE(chuteLetsGo(chute));
    ASSERT_EQ(state(), PS_SPRINT);
    EXPECT_EQ(sprint()->getSprintType(), SPRINT_SLIDEWAY);
    EXPECT_FLOAT_EQ(sprint()->getDuration(), 0.4f * chute->getOutSprintTime());
}

TEST_F(TerrainStateTest, APlayerOffTheRadiusIsPulledOntoItAt600PointsASecondAndStaysThere) {
    const Vec2 centre(324, 700);
    CBlock_slideway* chute = chuteAt(centre);
    ASSERT_NE(chute, nullptr);
    // From 200 the steps of 20 land on the circle; from 205 the last step is shorter (a full
    // step would cross the circle and swing back across it every frame).
    struct Case {
        float from;
        std::vector<float> distances;
    } cases[] = {{200, {180, 160, 140, 140, 140, 140}}, {205, {185, 165, 145, 140, 140, 140}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        player->getRenderNode()->setPosition(centre + Vec2(c.from, 0));
        // The case before leaves the player riding; going back to the fall lets the chute be
        // offered again.
        enter(PS_DROP);
        ASSERT_TRUE(offerChute(chute));
        for (std::size_t i = 0; i < c.distances.size(); ++i) {
            step();
            // Only the distance is compared, because the ride also turns the player round the
            // centre while it is pulled. From 205, three steps of 20 reach 145 and the fourth
            // covers just the 5 left.
            EXPECT_NEAR((pos() - centre).length(), c.distances[i], 0.05f) << i;
        }
    }
}

// At the centre the offset to the player has no length and so no direction. Dividing by that
// length would give NaN, which would spread to the node's position, the lean and the physics body,
// so all three are checked.
TEST_F(TerrainStateTest, APlayerAtTheVeryCentreOfAChuteStaysAFinitePlace) {
    const Vec2 centre(324, 700);
    CBlock_slideway* chute = chuteAt(centre);
    ASSERT_NE(chute, nullptr);
    player->getRenderNode()->setPosition(centre);
    enter(PS_DROP);
    ASSERT_TRUE(offerChute(chute));
    step(3);
    EXPECT_TRUE(std::isfinite(pos().x) && std::isfinite(pos().y));
    EXPECT_TRUE(std::isfinite(player->getInsideNode()->getRotation()));
    const Vec2 body = player->getPhyBody()->getPosition();
    EXPECT_TRUE(std::isfinite(body.x) && std::isfinite(body.y));
}

TEST_F(TerrainStateTest, AStartSprintRefusesTheChuteButASpringsSprintTakesIt) {
    CBlock_slideway* chute = chuteAt(Vec2(324, 700));
    ASSERT_NE(chute, nullptr);
    struct Case {
        int sprintType;
        bool rides;
    } cases[] = {{SPRINT_PLAIN, true}, {SPRINT_ITEM, false}, {SPRINT_SUPER, false}, {SPRINT_SLIDEWAY, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprintType);
        enter(PS_DROP);
        ASSERT_TRUE(named(
            "itemSprint",
            ValueMap{{"speed", Value(500)}, {"time", Value(1.0f)}, {"sprintType", Value(c.sprintType)}}));
        // The answer and the state must agree: a refused chute leaves the sprint running.
        EXPECT_EQ(offerChute(chute), c.rides);
        EXPECT_EQ(state(), c.rides ? PS_SLIDE_WAY : PS_SPRINT);
        // Ends the ride or the sprint this case left running before the next one begins.
        ASSERT_TRUE(player->onPlayerStateEvent("dead", USER_EVENTDATA()));
    }
}

TEST_F(TerrainStateTest, ALayerJumpTheWorldCannotMakeChangesNothing) {
    // One layer only: no layer behind it.
    enter(PS_DROP);
    // Counted before the request, so that an effect node added by a refused jump would show up as
    // a difference.
    const int childrenBefore = static_cast<int>(player->getRenderNode()->getChildrenCount());
    EXPECT_FALSE(player->onUserEvent(
        USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_CONVERT_LAYER, Value(CBlock_convertLayer::makeConvertData(1)))));
    EXPECT_EQ(state(), PS_DROP);
    EXPECT_EQ(world->getCurMapLayerNo(), 1);
    EXPECT_EQ(group(), 1);
    EXPECT_TRUE(layerEvents.empty());
    // A few frames on, so that anything the refused jump had put off until a later tick would show
    // too.
    step(3);
    EXPECT_EQ(static_cast<int>(player->getRenderNode()->getChildrenCount()), childrenBefore);
    EXPECT_EQ(player->getRenderNode()->getActionByTag(CPlayerState_ConvertLayer::kMoveActionTag), nullptr);
}

TEST_F(TerrainStateTest, ADeathMidLayerJumpLeavesThePlayerOnTheNewLayer) {
    // Replaces the one-layer world from SetUp, where this jump would be refused.
    useWorld(levelDesc(2, 200000.0f));
    enter(PS_DROP);
    ASSERT_TRUE(player->onUserEvent(
        USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_CONVERT_LAYER, Value(CBlock_convertLayer::makeConvertData(1)))));
    // A hop of one layer lasts 60 frames, so after 20 the player is still in the group between the
    // layers.
    step(20);
    EXPECT_EQ(group(), CPlayerState_ConvertLayer::kBetweenLayersGroup);
    ASSERT_TRUE(player->onPlayerStateEvent("dead", USER_EVENTDATA()));
    // The death has to finish what the hop would have done at its end: group, depth, draw order
    // and removal of the trail. Without it the player would stay in the between group. No frame is
    // stepped first, so this happens within the event itself.
    EXPECT_EQ(group(), 2);
    EXPECT_FLOAT_EQ(player->getRenderNode()->getPositionZ(), -500.0f);
    EXPECT_EQ(player->getRenderNode()->getLocalZOrder(), CPlayerState_ConvertLayer::zOrderOnLayer(2));
    EXPECT_EQ(player->getRenderNode()->getChildByName(CPlayerState_ConvertLayer::kTrailEffectName), nullptr);
    step(60); // the cut hop's steps do not run later
    EXPECT_EQ(state(), PS_DEAD);
    EXPECT_EQ(group(), 2);
}

// The two times sent lie on either side of the fixed five seconds, so a ride that used the item's
// time would end too early or too late.
TEST_F(TerrainStateTest, TheBalloonRisesFiveSecondsAt300WhateverTimeTheItemSends) {
    for (float sent : {2.0f, 12.0f}) {
        SCOPED_TRACE(sent);
        enter(PS_DROP);
        // Drops the sounds of the round before, so the list below holds this ride's loop alone.
        silent->clearCalls();
        player->setTimeSpeed(0.5f); // not applied to the rise
        const float y0 = y();
        ASSERT_TRUE(named("startBalloonMove", ValueMap{{"time", Value(sent)}}));
        ASSERT_EQ(state(), PS_BALLOON);
        EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"item5_1.ogg (loop)"}));
        const int frames = stepUntil([&] { return state() != PS_BALLOON; });
        EXPECT_EQ(frames, 150);
        // At 300 points a second a frame rises 10, and 149 rising frames make 1490.
        EXPECT_NEAR(y() - y0, 149 * 300.0f / 30.0f, 0.5f); // the last tick lets go instead
        EXPECT_EQ(state(), PS_DROP);
        EXPECT_TRUE(played("item5_2.ogg"));
        unsigned int loop = 0;
        // Finds the id the loop was started with, as the check below asks about that one sound and
        // not about its file name.
        for (const auto& c : silent->getCalls())
            if (c.op == "playEffect" && c.loop) loop = c.id;
        EXPECT_FALSE(silent->isEffectActive(loop)) << "the loop stops";
        EXPECT_EQ(player->getRenderNode()->getChildByName(CPlayerState_balloon::kLineName), nullptr);
        // Back to full speed, so the next round does not enter its fall at half speed.
        player->setTimeSpeed(1.0f);
    }
}
