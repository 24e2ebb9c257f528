// The start countdown: three seconds on the ground under gravity, event 1014 each second, and
// the five ways a run begins.
#include "game/player/SPRINT_TYPE.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/player/states/CPlayerState_Sprint.h"
#include "tests/game/player/states/MovementStateFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace {

class StartTest : public MovementStateFixture {
protected:
    /** A level with a floor, the player starting above it. */
    static ValueMap groundedLevel() {
        ValueMap desc = levelDesc();
        desc["isBeginGround"] = Value(true);
        return desc;
    }
    CGameRecordDataMgr* record() { return CGameRecordDataMgr::getInstance(); }
};

} // namespace

TEST_F(StartTest, TheCountdownStandsOnTheGroundForThreeSecondsThenGoes) {
    useWorld(groundedLevel());
    player->getRenderNode()->setPosition(Vec2(324, 200));
    ASSERT_TRUE(player->onPlayerStateEvent("start", USER_EVENTDATA()));
    ASSERT_EQ(player->getPlayerStateType(), PS_START);
    auto* start = static_cast<CPlayerState_Start*>(sys->getCurState());
    EXPECT_EQ(start->getStartValue(), 0); // no data: the ready/go pictures
    EXPECT_TRUE(player->getPhyBody()->isGravityEnabled());
    EXPECT_EQ(countdowns, (std::vector<int>{3}));
    EXPECT_FALSE(player->clockRuns());

    // Blocks do not bounce a waiting player; it falls onto the floor and stays there.
    step(89);
    EXPECT_EQ(countdowns, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(player->getPlayerStateType(), PS_START);
    EXPECT_LT(y(), 60.0f);
    EXPECT_GT(y(), 0.0f);
    EXPECT_EQ(player->getSkeleton()->getCurrent(0)->getAnimationName(), "move"); // it moved
    step();
    EXPECT_EQ(countdowns, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(player->getPlayerStateType(), PS_JUMP);
    EXPECT_EQ(sys->getLastEventName(), "go");
    // From here on only actions move the character.
    EXPECT_FALSE(player->getPhyBody()->isGravityEnabled());
    EXPECT_TRUE(player->getPhyBody()->isDynamic());
    EXPECT_TRUE(player->clockRuns());
    step(60);
    EXPECT_EQ(countdowns.size(), 4u); // no countdown after the start
}

TEST_F(StartTest, TheStartValueComesFromTheEventsData) {
    useWorld(groundedLevel());
    ASSERT_TRUE(player->onPlayerStateEvent("start", USER_EVENTDATA(UEC_GAME, Value(0), Value(1))));
    EXPECT_EQ(static_cast<CPlayerState_Start*>(sys->getCurState())->getStartValue(), 1);
}

TEST_F(StartTest, TheFiveEndingsOfTheCountdownInTheirOrder) {
    struct Case {
        const char* name;
        bool award;
        bool endless;
        bool superSprint; // 4096 chosen and in stock
        bool smallSprint; // 1024 chosen and in stock
        int roleType;
        PLAYER_STATE state;
        const char* event; // the transition's event
        int sprintType;
        int superLeft, smallLeft; // stock afterwards (2 of each before)
    } cases[] = {
        {"award level first", true, true, true, true, 2, PS_AWARD_SPRINT, "startAwardSprint", -1, 2, 2},
        {"super sprint before the small one", false, true, true, true, 2, PS_SPRINT, "startSprint",
         SPRINT_SUPER, 1, 2},
        {"small sprint", false, true, false, true, 2, PS_SPRINT, "startSprint", SPRINT_SMALL, 2, 1},
        {"start items only in the endless world", false, false, true, true, 1, PS_JUMP, "go", -1, 2, 2},
        {"the dashing role", false, false, false, false, 2, PS_SPRINT, "startSprint", SPRINT_ITEM, 2, 2},
        {"everyone else goes", false, false, false, false, 1, PS_JUMP, "go", -1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameRecordDataMgr* r = record();
        for (GAME_ITEM_TYPE item : {GIT_SUPER_SPRINT, GIT_SMALL_SPRINT}) {
            r->changeItemNum(item, 2);
            r->removeSelectItem(item);
        }
        if (c.superSprint) r->addSelectItem(GIT_SUPER_SPRINT);
        if (c.smallSprint) r->addSelectItem(GIT_SMALL_SPRINT);
        ValueMap desc = groundedLevel();
        desc["awardLevel"] = Value(c.award);
        useWorld(desc, c.endless);
        useRole(roleRecord(c.roleType));
        ASSERT_TRUE(player->onPlayerStateEvent("start", USER_EVENTDATA()));
        step(90);
        EXPECT_EQ(player->getPlayerStateType(), c.state);
        EXPECT_EQ(sys->getLastEventName(), c.event);
        if (c.state == PS_SPRINT) {
            EXPECT_EQ(static_cast<CPlayerState_Sprint*>(sys->getCurState())->getSprintType(), c.sprintType);
        }
        EXPECT_EQ(r->getItemNum(GIT_SUPER_SPRINT), c.superLeft);
        EXPECT_EQ(r->getItemNum(GIT_SMALL_SPRINT), c.smallLeft);
    }
}

TEST_F(StartTest, TheDashingRoleSprintsOneAndAHalfSecondsAtSevenHundred) {
    useWorld(groundedLevel());
    useRole(roleRecord(2));
    player->getRenderNode()->setPosition(Vec2(324, 40));
    ASSERT_TRUE(player->onPlayerStateEvent("start", USER_EVENTDATA()));
    step(89);
    const float y0 = y(); // standing on the floor
    // The sprint starts in the countdown's last tick and moves in the same frame.
    EXPECT_EQ(stepUntil([&] { return player->getPlayerStateType() == PS_SPRINT; }), 1);
    auto* sprint = static_cast<CPlayerState_Sprint*>(sys->getCurState());
    EXPECT_FLOAT_EQ(sprint->getDuration(), 1.5f);
    EXPECT_NEAR(sprint->getMove().y, 1050.0f, 0.01f);
    EXPECT_NEAR(sprint->getMove().x, 0.0f, 0.01f);
    EXPECT_EQ(stepUntil([&] { return player->getPlayerStateType() == PS_DROP; }), 45 - 1);
    EXPECT_NEAR(y() - y0, 1050.0f, 0.01f);
}
