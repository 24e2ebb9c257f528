/*
 * Exercises the state that runs beside the player's current one for the whole run. In each update
 * it kills a player who has fallen out of the screen, steers sideways and ticks the timed
 * sub-states that items start. Events reach the sub-states first and then its own handling of
 * hurts and coins; on a change of state it decides whether the air jumps come back. The tests put
 * the player into a state, send an event or call the global state directly, and read the result
 * from the player or from the journal that the test states write.
 */
#include "game/player/states/CPlayerGlobalState.h"

#include "PlayerFixture.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace {

// Adds shortcuts for starting a timed sub-state without going through the player's event handling.
class GlobalStateTest : public PlayerFixture {
protected:
    CPlayerGlobalState* global() const { return sys->getGlobalState(); }
    // The event name in here is fixed, yet the data also serves the shield: startItemSubState gets
    // the event name and the key as arguments of their own, and the test sub-state reads just the
    // time.
    static USER_EVENTDATA timed(float seconds) {
        return USER_EVENTDATA(UEC_NAMED, Value("startMagnet"), Value(ValueMap{{"time", Value(seconds)}}));
    }
    // "magnet" is the key under which the sub-state is kept and found again; "startMagnet" is the
    // event it is started with.
    bool startMagnet(float seconds) {
        return global()->startItemSubState<TestSubState>("startMagnet", timed(seconds), "magnet");
    }
};

} // namespace

// The two drop cases put the limit between -41 and -39. A rising player dies below it as well,
// while both kinds of sprint may pass it.
TEST_F(GlobalStateTest, FallingOutOfTheScreenKillsOutsideTheSprints) {
    installAll();
    struct Case {
        PLAYER_STATE state;
        float y; // world y of the player's anchor
        bool dies;
    } cases[] = {
        {PS_DROP, -41.0f, true},     {PS_DROP, -39.0f, false},         {PS_JUMP, -100.0f, true},
        {PS_SPRINT, -100.0f, false}, {PS_DEAD_SPRINT, -100.0f, false},
    };
    for (const Case& c : cases) {
        // Entering a state also brings back a player whom the case before has killed, so the cases
        // do not depend on each other's result.
        enter(c.state);
        player->getRenderNode()->setPosition(Vec2(324, c.y));
        sys->update(1.0f / 30);
        EXPECT_EQ(player->isDead(), c.dies) << getPlayerStateText(c.state) << " at " << c.y;
    }
}

TEST_F(GlobalStateTest, TheHorizontalControlMovesByTheRolesSpeedOutsideTheStillStates) {
    installAll();
    const float xSpeed = player->getPlayerConfig()->xSpeed;
    ASSERT_GT(xSpeed, 0.0f);
    // Set once: the direction is kept by the player and outlasts the changes of state in the loop.
    player->onChangePlayerDir(Vec2(0.5f, 0.0f));
    for (PLAYER_STATE st : {PS_JUMP, PS_DROP, PS_SPRINT, PS_DEAD, PS_SLIDE_WAY, PS_HAND_ROPE,
                            PS_CHANGE_ENDLESS_STAGE, PS_IDLE}) {
        enter(st);
        player->getRenderNode()->setPosition(Vec2(300, 300));
        sys->update(0.1f);
        // In these three states the move is time x speed x direction. With an xSpeed of 400 it
        // would be 0.1 x 400 x 0.5 = 20 px, so 300 becomes 320. In the other states x must not
        // change.
        const bool steers = st == PS_JUMP || st == PS_DROP || st == PS_SPRINT;
        EXPECT_NEAR(player->getRenderNode()->getPositionX(), steers ? 300 + 0.1f * xSpeed * 0.5f : 300.0f,
                    1e-3f)
            << getPlayerStateText(st);
    }
    // Before the first state nothing steers either.
    CPlayer* fresh = CPlayer::create();
    const PLAYER_CONFIGDATA role = roleRecord(1);
    ASSERT_TRUE(fresh->init(&role, ValueMap{}));
    fresh->getRenderNode()->setPosition(Vec2(300, 300));
    fresh->onChangePlayerDir(Vec2(1.0f, 0.0f));
    // No state has been entered yet, so even a full deflection leaves the player in place.
    fresh->getStateSys()->update(0.1f);
    EXPECT_EQ(fresh->getRenderNode()->getPositionX(), 300.0f);
}

TEST_F(GlobalStateTest, HurtsTakeTheirSizeOffTheHitPointsAndKillAtZero) {
    installAll();
    enter(PS_DROP);
    ASSERT_FLOAT_EQ(player->getPlayerHp(), 1.0f); // the shipped roles start with 1
    // Adds one point, so there are 2 and the first hurt can be survived.
    player->changePlayerHp(1.0f);
    // The sign of the hurt does not matter, only its size: 2 - 1.5 leaves 0.5. The next one comes
    // as +0.5, takes the rest and kills at exactly zero.
    EXPECT_TRUE(player->onPlayerStateEvent("playerHurt", USER_EVENTDATA(UEC_MONSTER, 5001, Value(-1.5f))));
    EXPECT_FLOAT_EQ(player->getPlayerHp(), 0.5f);
    EXPECT_FALSE(player->isDead());
    EXPECT_TRUE(player->onPlayerStateEvent("playerHurt", USER_EVENTDATA(UEC_BLOCK, 2015, Value(0.5f))));
    EXPECT_TRUE(player->isDead());
}

// The points grow by addCoinNum, 3 here, while the counter of coin type 2 grows by one for the
// coin itself.
TEST_F(GlobalStateTest, ACoinEventCountsTheCoin) {
    const ValueMap coin{{"coinType", Value(2)}, {"addCoinNum", Value(3)}};
    EXPECT_TRUE(player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_GOLD_COIN, Value(coin))));
    EXPECT_EQ(player->getGoldCoinPoint(), 3);
    EXPECT_EQ(player->getOneCoinNum(2), 1);
}

TEST_F(GlobalStateTest, ASecondStartReentersTheRunningSubStateWithTheNewTime) {
    ASSERT_TRUE(startMagnet(2.0f));
    CPlayerState_item* first = global()->getSubState("magnet");
    ASSERT_TRUE(startMagnet(8.0f));
    EXPECT_EQ(global()->getSubState("magnet"), first);
    EXPECT_EQ(global()->getSubStateNames(), (std::vector<std::string>{"magnet"}));
    EXPECT_FLOAT_EQ(static_cast<TestSubState*>(first)->remaining, 8.0f); // refreshed, not added
    // Two entries with no exit between them: a restart enters the same object again instead of
    // ending it and making a new one.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter sub 2.000000", "enter sub 8.000000"}));
}

TEST_F(GlobalStateTest, ASubStateThatEndsItselfInItsTickGoesSafely) {
    installAll();
    enter(PS_DROP);
    // 0.05 s outlast one step of 1/30 s and run out in the second, so the end falls inside the
    // sub-state's own tick.
    ASSERT_TRUE(startMagnet(0.05f));
    // A second sub-state with time to spare: taking the magnet away in the middle of the ticking
    // must not take this one along.
    ASSERT_TRUE(global()->startItemSubState<TestSubState>("startShield", timed(10), "shield"));
    sys->update(1.0f / 30);
    EXPECT_NE(global()->getSubState("magnet"), nullptr);
    sys->update(1.0f / 30); // the magnet runs out and sends "magnetEnd" from its own tick
    EXPECT_EQ(global()->getSubState("magnet"), nullptr);
    EXPECT_EQ(global()->getSubStateNames(), (std::vector<std::string>{"shield"}));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "exit sub"), 1);
}

TEST_F(GlobalStateTest, SubStatesAreNotStartedForADeadPlayerAndEndByTheirEvent) {
    installAll();
    enter(PS_DEAD);
    // A dead player starts none.
    EXPECT_FALSE(player->onPlayerStateEvent("startShield", USER_EVENTDATA()));
    EXPECT_TRUE(global()->getSubStateNames().empty());
    enter(PS_DROP);
    // The same event that the dead player refused is taken after a change to the drop.
    EXPECT_TRUE(player->onPlayerStateEvent("startShield", USER_EVENTDATA()));
    EXPECT_TRUE(player->onPlayerStateEvent("shieldEnd", USER_EVENTDATA()));
    ASSERT_TRUE(startMagnet(5.0f));
    EXPECT_TRUE(player->onPlayerStateEvent("magnetEnd", USER_EVENTDATA()));
    // The first "magnetEnd" removed the sub-state, so nobody is left to take the second and it
    // counts as not handled.
    EXPECT_FALSE(player->onPlayerStateEvent("magnetEnd", USER_EVENTDATA()));
    EXPECT_EQ(global()->getSubState("magnet"), nullptr);
}

TEST_F(GlobalStateTest, ARefusingSubStateIsNotKept) {
    struct Refusing : TestSubState {
        // Refusing in prepareState comes before the sub-state is stored, so there is nothing to
        // exit or remove.
        bool prepareState(CPlayer*, const std::string&, USER_EVENTDATA) override { return false; }
    };
    EXPECT_FALSE(global()->startItemSubState<Refusing>("startMagnet", timed(1), "magnet"));
    EXPECT_EQ(global()->getSubState("magnet"), nullptr);
}

TEST_F(GlobalStateTest, SubStatesAreOfferedEventsFirst) {
    struct Taking : TestSubState {
        // Claims the hurt before the global state's own handling gets it, which is how a sub-state
        // can protect the player. The hurt of 1 would otherwise take all the hit points.
        bool onPlayerEvent(const std::string& name, USER_EVENTDATA) override { return name == "playerHurt"; }
    };
    installAll();
    enter(PS_DROP);
    ASSERT_TRUE(global()->startItemSubState<Taking>("startShield", timed(10), "shield"));
    const float hp = player->getPlayerHp();
    EXPECT_TRUE(player->onPlayerStateEvent("playerHurt", USER_EVENTDATA(UEC_BLOCK, 2015, Value(1.0f))));
    EXPECT_EQ(player->getPlayerHp(), hp);
    EXPECT_FALSE(player->isDead());
}

TEST_F(GlobalStateTest, LeavingTheGlobalStateEndsEverySubState) {
    ASSERT_TRUE(startMagnet(5.0f));
    ASSERT_TRUE(global()->startItemSubState<TestSubState>("startShield", timed(5), "shield"));
    // Drops the two entries, so the journal compared below holds nothing but the exits.
    journal.clear();
    global()->exitState();
    EXPECT_TRUE(global()->getSubStateNames().empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"exit sub", "exit sub"}));
}

// The used jumps go back to zero on the first state, on leaving a drop for anything listed but a
// double jump, and on leaving a double jump for a jump or a sprint. Going from a double jump to a
// drop or an air stay keeps them used, or the player could jump on without landing.
TEST_F(GlobalStateTest, TheAirJumpBudgetComesBackAfterAFallOrADoubleJump) {
    installAll();
    struct Case {
        PLAYER_STATE previous; // PS_NONE: the first state of the run
        PLAYER_STATE current;
        bool reset;
    } cases[] = {
        {PS_NONE, PS_START, true},     {PS_DROP, PS_JUMP, true},          {PS_DROP, PS_SPRINT, true},
        {PS_DROP, PS_TWO_JUMP, false}, {PS_TWO_JUMP, PS_SPRINT, true},    {PS_TWO_JUMP, PS_JUMP, true},
        {PS_TWO_JUMP, PS_DROP, false}, {PS_TWO_JUMP, PS_AIR_STAY, false}, {PS_JUMP, PS_TWO_JUMP, false},
        {PS_JUMP, PS_DROP, false},     {PS_SPRINT, PS_JUMP, false},
    };
    for (const Case& c : cases) {
        // A new player for each case, so the budget starts full and no earlier change has touched
        // it.
        CPlayer* p = CPlayer::create();
        const PLAYER_CONFIGDATA role = roleRecord(1);
        ASSERT_TRUE(p->init(&role, ValueMap{}));
        CPlayerStateSys* s = p->getStateSys();
        installAll(s);
        // With PS_NONE nothing is entered, so the change below is the first one and has no
        // previous state.
        if (c.previous != PS_NONE) {
            ASSERT_NE(s->changeState(c.previous, "test", USER_EVENTDATA()), nullptr);
        }
        // Uses up the single air jump, so the counter is 1 before the change and shows afterwards
        // whether it was reset.
        ASSERT_TRUE(p->airJump());
        ASSERT_FALSE(p->airJump()); // one air jump for role 1
        // Goes to the machine directly, past the transition table, so a pair needs no event that
        // leads from one to the other.
        s->changeState(c.current, "test", USER_EVENTDATA());
        EXPECT_EQ(p->getAirJumpsUsed(), c.reset ? 0 : 1)
            << getPlayerStateText(c.previous) << " -> " << getPlayerStateText(c.current);
    }
}

TEST_F(GlobalStateTest, TheKiteFlyerHasTwoAirJumps) {
    for (int role : {1, 7}) {
        const PLAYER_CONFIGDATA record = roleRecord(role);
        CPlayer* p = CPlayer::create();
        ASSERT_TRUE(p->init(&record, ValueMap{}));
        int jumps = 0;
        // airJump both asks and spends, so each successful pass uses one jump. The limit of 5
        // stops the loop if the budget were never used up.
        while (p->airJump() && jumps < 5)
            ++jumps;
        EXPECT_EQ(jumps, role == 7 ? 2 : 1) << role;
    }
}
