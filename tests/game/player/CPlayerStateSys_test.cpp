/*
 * Checks the machine that moves the player from state to state. An event is offered to the current
 * state, then to the global one, and if neither takes it, the row of that name in the transition
 * table decides whether the current state may be left and for which target. The target may still
 * refuse while it prepares; otherwise the old state exits and the new one enters, with events
 * posted around it. The tests use recording states whose journal shows the order of these calls.
 */
#include "game/player/CPlayerStateSys.h"

#include "game/player/PlayerTransitionTable.h"
#include "PlayerFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace playertest;

namespace {

// Adds a second record beside the journal: the journal holds the calls the states get, stateEvents
// what the rest of the game hears on the bus.
class StateSysTest : public PlayerFixture {
protected:
    /** Records the UEC_PLAYER_STATE events on the bus as "901 jump", "902 drop", ... */
    void listenStates() {
        // Tests call this after entering their first state, so that change is not recorded. The
        // event data has to be a pointer to a state; a null one is written as "?".
        CEventMgr::getInstance()->registerEventLse(UEC_PLAYER_STATE, [this](USER_EVENTDATA e) {
            auto* s = static_cast<CPlayerState*>(e.getEventData().asPointer());
            stateEvents.push_back(std::to_string(e.getEventCodeInt()) + " " +
                                  (s ? getPlayerStateText(s->getStateType()) : "?"));
            return false;
        });
    }
    std::vector<std::string> stateEvents;
};

} // namespace

TEST_F(StateSysTest, TheTablesAgreeWithTheStateKinds) {
    std::set<std::string> names;
    for (const PlayerTransitionRow& row : kPlayerTransitions) {
        // Rows are looked up by event name, so a name used twice would leave one of its rows out
        // of reach.
        EXPECT_TRUE(names.insert(row.eventName).second) << row.eventName << " is registered twice";
        const PlayerStateKind* target = findPlayerStateKind(row.target);
        ASSERT_NE(target, nullptr) << row.eventName;
        // No transition leads into the two values that are never states.
        EXPECT_NE(row.target, PS_IDLE) << row.eventName;
        EXPECT_NE(row.target, PS_AIR_STAY) << row.eventName;
        // A row without any allowed state could never be taken.
        EXPECT_NE(row.allowedFrom, 0u) << row.eventName;
    }
    std::set<int> types;
    for (const PlayerStateKind& k : kPlayerStateKinds)
        EXPECT_TRUE(types.insert(k.type).second) << k.text;
    // Fixes the size of the kinds table; a kind added or removed has to be counted here as well.
    EXPECT_EQ(types.size(), 18u);
    EXPECT_STREQ(getPlayerStateText(PS_CONVERT_LAYER), "convertlayer");
    // The rope state has no text of its own and reads like an unknown value, so the text cannot
    // serve to tell states apart.
    EXPECT_STREQ(getPlayerStateText(PS_HAND_ROPE), "none");
    EXPECT_STREQ(getPlayerStateText(static_cast<PLAYER_STATE>(1)), "none");
}

TEST_F(StateSysTest, ATargetWhoseStateIsNotBuiltIsRefused) {
    // A transition whose target has no state class yet is allowed by the table but leads
    // nowhere: the current state stays.
    const PlayerTransitionRow* unbuilt = nullptr;
    for (const PlayerTransitionRow& row : kPlayerTransitions) {
        const PlayerStateKind* kind = findPlayerStateKind(row.target);
        // Looks for a row that a drop may take but whose target has no maker. If several fit, the
        // last one is used.
        if (kind && !kind->make && isPlayerStateIn(PS_DROP, row.allowedFrom)) unbuilt = &row;
    }
    if (!unbuilt) GTEST_SKIP() << "every state a fall can lead to is built";
    // Only the drop is installed, since the recording states would otherwise stand in for the
    // target that has to be absent.
    install(PS_DROP);
    enter(PS_DROP);
    CPlayerState* before = sys->getCurState();
    EXPECT_FALSE(player->onPlayerStateEvent(unbuilt->eventName, USER_EVENTDATA())) << unbuilt->eventName;
    EXPECT_EQ(sys->getCurState(), before);
    EXPECT_EQ(sys->getState(unbuilt->target), nullptr);
    EXPECT_EQ(sys->getState(PS_INIT), nullptr); // never a state
}

// Tries each row from each state that can be entered and compares the outcome with the row's own
// mask, so a new row or kind is covered without a change here.
TEST_F(StateSysTest, EveryRowMovesExactlyFromItsAllowedStates) {
    installAll();
    for (const PlayerTransitionRow& row : kPlayerTransitions) {
        const CPlayerStateSys::Transition* t = sys->findTransition(row.eventName);
        ASSERT_NE(t, nullptr) << row.eventName; // role 1, a level that allows double jumps
        for (const PlayerStateKind& from : kPlayerStateKinds) {
            // These two stand for having no state and cannot be entered as a starting point.
            if (from.type == PS_NONE || from.type == PS_INIT) continue;
            enter(from.type);
            auto* before = static_cast<TestState*>(sys->getCurState());
            // Read after the starting state is entered, because that state can be the target
            // itself and its count has then just gone up.
            const int entersBefore = static_cast<TestState*>(sys->getState(t->target))->enters;
            const bool allowed = isPlayerStateIn(from.type, row.allowedFrom);
            EXPECT_EQ(player->onPlayerStateEvent(row.eventName, USER_EVENTDATA()), allowed)
                << row.eventName << " from " << from.text;
            if (allowed) {
                EXPECT_EQ(player->getPlayerStateType(), t->target) << row.eventName << " from " << from.text;
                // Holds for a restart too: when a sprint leads to a sprint, the previous and the
                // current state are the same object.
                EXPECT_EQ(sys->getPreState(), before);
                // Re-entering the current state exits and enters the same object.
                EXPECT_EQ(static_cast<TestState*>(sys->getState(t->target))->enters, entersBefore + 1);
                EXPECT_EQ(sys->getLastEventName(), row.eventName);
            } else {
                EXPECT_EQ(sys->getCurState(), before) << row.eventName << " from " << from.text;
            }
        }
    }
}

TEST_F(StateSysTest, TheStatesOfTheClimb) {
    // A few transitions of the design, checked one by one.
    installAll();
    // Written out by hand instead of being read from the table, so a wrong mask in the table shows
    // up here although the test over all rows would agree with it.
    struct Case {
        PLAYER_STATE from;
        const char* event;
        PLAYER_STATE to; // PS_NONE: refused
    } cases[] = {
        {PS_DROP, "blockBounce", PS_JUMP},
        {PS_JUMP, "blockBounce", PS_NONE}, // a rising player passes pedals
        {PS_JUMP, "jumpEnd", PS_DROP},
        {PS_TWO_JUMP, "jumpEnd", PS_DROP},
        {PS_JUMP, "towJump", PS_TWO_JUMP},
        {PS_AIR_STAY, "towJump", PS_TWO_JUMP},
        {PS_SPRINT, "towJump", PS_NONE},
        {PS_DEAD, "dead", PS_NONE},
        {PS_DEAD_SPRINT, "dead", PS_DEAD},
        {PS_DEAD, "resurgence", PS_SPRINT},
        {PS_START, "go", PS_JUMP},
        {PS_START, "startSprint", PS_SPRINT},
        {PS_SPRINT, "itemSprint", PS_SPRINT}, // a sprint restarts
        {PS_SPRINT, "handTheRope", PS_NONE},
        {PS_HAND_ROPE, "leaveRope", PS_JUMP},
        {PS_CONVERT_LAYER, "startSlideWay", PS_NONE},
        {PS_CONVERT_LAYER, "endConvertLayer", PS_DROP},
        {PS_CHANGE_ENDLESS_STAGE, "changeEndlessStage", PS_NONE},
        {PS_ITEM_BUFF, "startDeadSprint", PS_DEAD_SPRINT},
    };
    for (const Case& c : cases) {
        // Leaves the journal empty behind it, so what is found there afterwards comes from the
        // event alone.
        enter(c.from);
        const bool taken = player->onPlayerStateEvent(c.event, USER_EVENTDATA());
        EXPECT_EQ(taken, c.to != PS_NONE) << c.event << " from " << getPlayerStateText(c.from);
        EXPECT_EQ(player->getPlayerStateType(), c.to != PS_NONE ? c.to : c.from)
            << c.event << " from " << getPlayerStateText(c.from);
        // A refused event does not re-enter the current state either.
        if (c.to == PS_NONE) {
            // A refusal by the table comes before the target is asked, so not even a "prepare" is
            // written.
            EXPECT_TRUE(journal.empty()) << c.event << " from " << getPlayerStateText(c.from);
        }
    }
}

TEST_F(StateSysTest, BeforeTheStartOnlyStartIsTaken) {
    installAll();
    EXPECT_FALSE(player->onPlayerStateEvent("blockBounce", USER_EVENTDATA()));
    EXPECT_FALSE(player->onPlayerStateEvent("startDeadSprint", USER_EVENTDATA()));
    // PS_INIT is what the player reports while there is no current state; the first change
    // therefore leaves no previous state behind.
    EXPECT_EQ(player->getPlayerStateType(), PS_INIT);
    EXPECT_TRUE(player->onPlayerStateEvent("start", USER_EVENTDATA()));
    EXPECT_EQ(player->getPlayerStateType(), PS_START);
    EXPECT_EQ(sys->getPreState(), nullptr);
}

// The table is made for each player in init, from the role, the level's description and the
// player's flag, so two players can have different rows at the same time.
TEST_F(StateSysTest, ThePlayerShapesItsTable) {
    struct Case {
        int role;
        bool noTwoJump;
        PLAYER_STATE goTarget;
        bool towJump;
    } cases[] = {
        {1, false, PS_JUMP, true},
        {2, false, PS_SPRINT, true}, // the dashing role sprints at "go"
        {1, true, PS_JUMP, false},   // "noPlayerTwoJump" takes the row away
    };
    for (const Case& c : cases) {
        const PLAYER_CONFIGDATA role = roleRecord(c.role);
        CPlayer* p = CPlayer::create();
        ASSERT_TRUE(p->init(&role, ValueMap{{"noPlayerTwoJump", Value(c.noTwoJump)}}));
        CPlayerStateSys* s = p->getStateSys();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->findTransition("go")->target, c.goTarget) << c.role;
        // The row is left out, not just closed: the lookup finds nothing, and the event is refused
        // even from a jump, where other players may use it.
        EXPECT_EQ(s->findTransition("towJump") != nullptr, c.towJump) << c.role;
        EXPECT_EQ(p->isTwoJumpAllowed(), !c.noTwoJump);
        if (!c.towJump) {
            installAll(s);
            ASSERT_NE(s->changeState(PS_JUMP, "test", USER_EVENTDATA()), nullptr);
            EXPECT_FALSE(p->onPlayerStateEvent("towJump", USER_EVENTDATA()));
            EXPECT_EQ(p->getPlayerStateType(), PS_JUMP);
        }
    }
    // The sprint-on-go flag counts when the table is made.
    CPlayer* p = CPlayer::create();
    const PLAYER_CONFIGDATA role = roleRecord(1);
    // Has to come before init, which makes the table. Role 1 would go to the jump otherwise, as
    // the first case above shows.
    p->setSprintOnGo(true);
    ASSERT_TRUE(p->init(&role, ValueMap{}));
    EXPECT_EQ(p->getStateSys()->findTransition("go")->target, PS_SPRINT);
}

TEST_F(StateSysTest, TheNewStateIsCurrentBeforeItIsEnteredAndTheEventsBracketIt) {
    installAll();
    enter(PS_DROP);
    listenStates();
    std::vector<std::string> seenAtEnter;
    // Asks the machine itself while the enter event is being sent: the jump is already current and
    // the drop already previous, so listeners may rely on both.
    CEventMgr::getInstance()->registerEventLse(UEC_PLAYER_STATE, [&](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_PLAYER_STATE_ENTER)
            seenAtEnter.push_back(std::string(getPlayerStateText(sys->getCurState()->getStateType())) + "<-" +
                                  getPlayerStateText(sys->getPreState()->getStateType()));
        return false;
    });
    ASSERT_TRUE(player->onPlayerStateEvent("blockBounce", USER_EVENTDATA(UEC_BLOCK, 2001, Value(1.5f))));
    // The target prepares while the old state is still running, since only this step can call the
    // change off. After that the old one exits before the new one enters.
    EXPECT_EQ(journal, (std::vector<std::string>{"prepare jump", "exit drop", "enter jump"}));
    // 901 announces the target, 903 follows for the state that is left and 902 for the one
    // entered.
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"901 jump", "903 drop", "902 jump"}));
    EXPECT_EQ(seenAtEnter, (std::vector<std::string>{"jump<-drop"}));
    // The state is handed the event the player got.
    EXPECT_FLOAT_EQ(static_cast<TestState*>(sys->getCurState())->lastEnterData.asFloat(), 1.5f);
}

TEST_F(StateSysTest, AStateThatRefusesLeavesTheCurrentOneAlone) {
    installAll();
    enter(PS_JUMP);
    static_cast<TestState*>(sys->getState(PS_TWO_JUMP))->refusePrepare = true;
    listenStates();
    EXPECT_FALSE(player->onPlayerStateEvent("towJump", USER_EVENTDATA()));
    EXPECT_EQ(player->getPlayerStateType(), PS_JUMP);
    EXPECT_EQ(journal, (std::vector<std::string>{"prepare twoJump"}));
    // 901 is sent even though the change is then refused, so a listener must not take it as proof
    // of a new state; 902 is the one to wait for.
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"901 twoJump"}));
}

TEST_F(StateSysTest, AnEventSentWhileEnteringChangesTheStateAtOnce) {
    installAll();
    enter(PS_DROP);
    // The jump ends inside its own entry (a jump of no height): the machine ends in drop.
    static_cast<TestState*>(sys->getState(PS_JUMP))->onEnter = [this](TestState&) {
        // Sent from inside the jump's entry. The inner change runs to its end before the outer one
        // returns, so the machine has to be consistent by the time a state is entered.
        player->onPlayerStateEvent("jumpEnd", USER_EVENTDATA());
    };
    // Still reports success: the event was taken, although the state it led to has been left
    // again.
    EXPECT_TRUE(player->onPlayerStateEvent("blockBounce", USER_EVENTDATA()));
    EXPECT_EQ(player->getPlayerStateType(), PS_DROP);
    EXPECT_EQ(journal, (std::vector<std::string>{"prepare jump", "exit drop", "enter jump", "prepare drop",
                                                 "exit jump", "enter drop"}));
    // The short jump counts as a full state and is the previous one, not the drop from which it
    // began.
    EXPECT_EQ(sys->getPreState(), sys->getState(PS_JUMP));
}

TEST_F(StateSysTest, TheCurrentStateThenTheGlobalStateMayConsumeAnEvent) {
    installAll();
    enter(PS_DROP);
    auto* drop = static_cast<TestState*>(sys->getCurState());
    // A drop may normally go to a jump on "blockBounce", so staying in the drop shows that a
    // consumed event does not reach the table.
    drop->consumes = {"blockBounce", "playerHurt"};
    const float hp = player->getPlayerHp();
    EXPECT_TRUE(player->onPlayerStateEvent("blockBounce", USER_EVENTDATA()));
    EXPECT_TRUE(player->onPlayerStateEvent("playerHurt", USER_EVENTDATA(UEC_BLOCK, 2015, Value(1.0f))));
    EXPECT_EQ(player->getPlayerStateType(), PS_DROP);
    EXPECT_EQ(player->getPlayerHp(), hp); // the drop took the hurt, the global state never saw it
    EXPECT_EQ(journal, (std::vector<std::string>{"event drop blockBounce", "event drop playerHurt"}));
}

TEST_F(StateSysTest, UpdateTicksTheGlobalStateThenTheCurrentOne) {
    installAll();
    // Without a current state the update must still run; just the global state is ticked.
    sys->update(1.0f / 30);
    enter(PS_JUMP);
    sys->update(1.0f / 30);
    sys->update(1.0f / 30);
    // Two updates after the entry give two ticks, so entering does not count as one.
    EXPECT_EQ(static_cast<TestState*>(sys->getState(PS_JUMP))->ticks, 2);
}

TEST_F(StateSysTest, DestroyingThePlayerExitsItsStates) {
    installAll();
    enter(PS_JUMP);
    // The listener reads the state's type through the pointer in the event, so the states still
    // have to exist when their exits are posted.
    listenStates();
    world->removeGameObject(player, 1);
    // The layer and the world both hold the player, so after the layer's removal the world's hold
    // has to be given up as well.
    world->initPlayer(nullptr, levelDesc()); // the world lets the old player go (and makes none)
    // Both pointers lead to objects that are going away; cleared, they cannot be used by mistake
    // later on.
    player = nullptr;
    sys = nullptr;
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit jump"}));
    // The exits of the current and the global state were posted.
    EXPECT_EQ(stateEvents.size(), 2u);
}
