// The sprint (its move from the event's map, its protection, the start sprints that no other
// sprint cuts short), the award flight, and a revive that carries the dead player on.
#include "game/player/SPRINT_TYPE.h"
#include "game/player/states/CPlayerState_AwardSprint.h"
#include "game/player/states/CPlayerState_Sprint.h"
#include "tests/game/player/states/MovementStateFixture.h"

#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace statetest;

namespace {

// The four keys a sprint event carries. Speed is in px/s and time in seconds, and 0 degrees points
// straight up.
ValueMap sprintData(float speed, float time, float rotateDeg, int type) {
    return ValueMap{{"speed", Value(speed)},
                    {"time", Value(time)},
                    {"rotateDeg", Value(rotateDeg)},
                    {"sprintType", Value(type)}};
}

// Runs the real sprint state in a tall world, starting each test from (324, 500). Sprints are
// asked for through the block event or by name, and the state object is then read directly.
class SprintTest : public MovementStateFixture {
protected:
    void SetUp() override {
        MovementStateFixture::SetUp();
        useWorld(levelDesc(1, 200000.0f));
        player->getRenderNode()->setPosition(Vec2(324, 500));
        // Spare hit points, so that the one-point hurts in these tests never kill the player and
        // end a sprint by death.
        player->changePlayerHp(5.0f);
    }
    bool spring(const ValueMap& data) {
        return player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_SPRING, Value(data)));
    }
    bool named(const char* name, const ValueMap& data) {
        return player->onUserEvent(USER_EVENTDATA(UEC_NAMED, Value(name), Value(data)));
    }
    // The state object stays available after the sprint is over, so a test can still read its move
    // and duration then. The cast is unchecked and relies on PS_SPRINT being served by this class.
    CPlayerState_Sprint* sprint() { return static_cast<CPlayerState_Sprint*>(sys->getState(PS_SPRINT)); }
    bool hurt() { return player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_THORN, Value(1.0f))); }
};

} // namespace

TEST_F(SprintTest, TheMoveIsSpeedTimesTimeTurnedClockwise) {
    enter(PS_DROP);
    const Vec2 p0 = player->getRenderNode()->getPosition();
    ASSERT_TRUE(spring(sprintData(600.0f, 0.5f, 30.0f, SPRINT_PLAIN)));
    ASSERT_EQ(player->getPlayerStateType(), PS_SPRINT);
    // 600 px/s for 0.5 s is 300 px. Turned 30 degrees to the right of straight up, that gives x =
    // 150 and y = about 259.8.
    EXPECT_NEAR(sprint()->getMove().x, 300.0f * std::sin(30.0f * static_cast<float>(M_PI) / 180.0f), 0.01f);
    EXPECT_NEAR(sprint()->getMove().y, 300.0f * std::cos(30.0f * static_cast<float>(M_PI) / 180.0f), 0.01f);
    EXPECT_FLOAT_EQ(player->getInsideNode()->getRotation(), 30.0f);
    // 0.5 s at 30 ticks a second.
    EXPECT_EQ(stepUntil([&] { return player->getPlayerStateType() == PS_DROP; }), 15);
    EXPECT_NEAR((player->getRenderNode()->getPosition() - p0).x, sprint()->getMove().x, 0.01f);
    EXPECT_FLOAT_EQ(player->getInsideNode()->getRotation(), 0.0f);
    // The end of a sprint resets the type but leaves the move readable, as the line that compares
    // the distance needs.
    EXPECT_EQ(sprint()->getSprintType(), SPRINT_NONE);

    // Without a map: the plain jump's rise, type 0.
    ASSERT_TRUE(player->onPlayerStateEvent("blockSpring", USER_EVENTDATA()));
    EXPECT_EQ(sprint()->getSprintType(), SPRINT_PLAIN);
    EXPECT_NEAR(sprint()->getMove().y, 280.0f, 0.01f);
    EXPECT_FLOAT_EQ(sprint()->getDuration(), 0.4f);
}

TEST_F(SprintTest, OnlyTheItemSmallAndSuperSprintsProtect) {
    struct Case {
        int type;
        bool hurts;
    } cases[] = {{SPRINT_PLAIN, true},
                 {SPRINT_ITEM, false},
                 {SPRINT_SMALL, false},
                 {SPRINT_SUPER, false},
                 {SPRINT_SLIDEWAY, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Back to a fall before each row, because a start sprint left over from the row before
        // would refuse the new one.
        enter(PS_DROP);
        const float hp = player->getPlayerHp();
        ASSERT_TRUE(
            player->onPlayerStateEvent("itemSprint", USER_EVENTDATA(UEC_NAMED, Value("itemSprint"),
                                                                    Value(sprintData(500, 1, 0, c.type)))));
        ASSERT_EQ(sprint()->getSprintType(), c.type);
        // The hurt event counts as handled whether or not the sprint protects, so only the hit
        // points tell the two apart.
        EXPECT_TRUE(hurt());
        EXPECT_FLOAT_EQ(player->getPlayerHp(), c.hurts ? hp - 1.0f : hp);
        EXPECT_EQ(player->getPlayerStateType(), PS_SPRINT);
    }
}

TEST_F(SprintTest, AStartSprintIsNotCutShortButAnItemSprintRestarts) {
    enter(PS_DROP);
    ASSERT_TRUE(named("itemSprint", sprintData(500, 1, 0, SPRINT_SUPER)));
    step(5);
    // A refused request returns false and must leave the running sprint's type and time as they
    // were.
    EXPECT_FALSE(named("itemSprint", sprintData(900, 2, 0, SPRINT_ITEM)));
    EXPECT_EQ(sprint()->getSprintType(), SPRINT_SUPER);
    EXPECT_FLOAT_EQ(sprint()->getDuration(), 1.0f);
    EXPECT_EQ(stepUntil([&] { return player->getPlayerStateType() == PS_DROP; }), 25); // the rest of its 30

    ASSERT_TRUE(named("itemSprint", sprintData(500, 1, 0, SPRINT_ITEM)));
    step(5);
    EXPECT_TRUE(named("itemSprint", sprintData(900, 2, 0, SPRINT_ITEM)));
    EXPECT_FLOAT_EQ(sprint()->getDuration(), 2.0f);
    // The new 2 s count from the restart, so the full 60 ticks follow and the 5 already spent do
    // not shorten them.
    EXPECT_EQ(stepUntil([&] { return player->getPlayerStateType() == PS_DROP; }), 60);
}

TEST_F(SprintTest, AZeroSpeedRoleSprintsWithoutDataAtOnce) {
    PLAYER_CONFIGDATA r = roleRecord(1);
    // Without event data the sprint depends on the role's jump speed. Zero must give a zero
    // duration that ends on the first tick, not an endless or undefined one.
    r.jumpSpeed = 0.0f;
    useRole(r);
    enter(PS_DROP);
    ASSERT_TRUE(player->onPlayerStateEvent("blockSpring", USER_EVENTDATA()));
    EXPECT_EQ(sprint()->getDuration(), 0.0f);
    EXPECT_EQ(stepUntil([&] { return player->getPlayerStateType() == PS_DROP; }), 1);
}

TEST_F(SprintTest, ARevivedPlayerSprintsOnOutOfDeath) {
    // The revive is paid in gems, so the stock has to cover it beforehand.
    CGameRecordDataMgr::getInstance()->addGem(10);
    enter(PS_DROP);
    player->getRenderNode()->setPosition(Vec2(324, 300));
    ASSERT_TRUE(player->onPlayerStateEvent("dead", USER_EVENTDATA()));
    step();
    ASSERT_EQ(world->getGameState(), EGS_LOST);
    // Taken after the death has been processed, so the distance below is the revive sprint's
    // alone.
    const float y0 = y();

    EXPECT_EQ(player->resurgence(), 2); // the first revive costs 2 gems
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
    ASSERT_EQ(player->getPlayerStateType(), PS_SPRINT);
    EXPECT_EQ(sprint()->getSprintType(), SPRINT_ITEM);
    EXPECT_TRUE(player->isPhyEnable());
    EXPECT_TRUE(hurt()); // protected while it sprints
    EXPECT_EQ(player->getPlayerStateType(), PS_SPRINT);
    // 3 s at 600 px/s: 1800 px up, then a fall.
    EXPECT_EQ(stepUntil([&] { return player->getPlayerStateType() == PS_DROP; }), 90);
    EXPECT_NEAR(y() - y0, 1800.0f, 0.01f);
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
}

TEST_F(SprintTest, TheAwardFlightOnlyOnAwardLevelsAndTheEndlessWorld) {
    enter(PS_DROP);
    EXPECT_FALSE(player->onPlayerStateEvent("startAwardSprint", USER_EVENTDATA()));
    EXPECT_EQ(player->getPlayerStateType(), PS_DROP);

    // The first pass is an award level outside the endless world, the second an endless world
    // without the award flag, so each condition is shown to be enough by itself.
    for (bool endless : {false, true}) {
        ValueMap desc = levelDesc(1, 200000.0f);
        desc["awardLevel"] = Value(!endless);
        useWorld(desc, endless);
        enter(PS_DROP);
        ASSERT_TRUE(player->onPlayerStateEvent("startAwardSprint", USER_EVENTDATA()));
        player->setTimeSpeed(0.5f); // not applied to the flight
        const float y0 = y();
        step(30);
        // 30 ticks are 1 s, so the flight climbs at 800 px/s. Had the time speed of 0.5 applied,
        // it would have risen only 400 px.
        EXPECT_NEAR(y() - y0, 800.0f, 0.1f);
        EXPECT_EQ(player->getPlayerStateType(), PS_AWARD_SPRINT);
        EXPECT_TRUE(player->isSprintEffectOpen(SPRINT_SUPER));
        // Death leaves the flight early, and the super sprint's effect must be closed on that way
        // out too.
        ASSERT_TRUE(player->onPlayerStateEvent("dead", USER_EVENTDATA()));
        EXPECT_FALSE(player->isSprintEffectOpen(SPRINT_SUPER));
    }
}
