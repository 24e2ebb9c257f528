#pragma once
// PlayerFixture: a world (one empty layer, no floor) whose player is the shipped role 1, and
// test states that stand in for the movement states: each records what happens to it in a
// shared journal, and can be told to refuse its preparation, to consume event names or to run
// a function when it is entered.

#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/PlayerStateKinds.h"
#include "game/player/states/CPlayerGlobalState.h"
#include "game/player/states/CPlayerState.h"
#include "support/GameWorldFixture.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace playertest {

using namespace gametest;

/** A state of any type that journals "prepare jump", "enter jump", "exit jump", "tick jump"
 *  and "event jump blockBounce". */
class TestState : public CPlayerState {
public:
    TestState(PLAYER_STATE type, std::vector<std::string>* journal) : type(type), journal(journal) {}

    bool prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) override {
        CPlayerState::prepareState(player, name, e);
        log("prepare");
        return !refusePrepare;
    }
    bool enterState(USER_EVENTDATA e) override {
        CPlayerState::enterState(e);
        lastEnterData = e.getEventData();
        ++enters;
        log("enter");
        if (onEnter) onEnter(*this);
        return true;
    }
    void exitState() override {
        log("exit");
        CPlayerState::exitState();
    }
    bool stateTick(float) override {
        ++ticks;
        return true;
    }
    PLAYER_STATE getStateType() const override { return type; }
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override {
        if (!consumes.count(name)) return false;
        log("event", name);
        lastEventData = e.getEventData();
        return true;
    }

    PLAYER_STATE type;
    std::vector<std::string>* journal; // not owned; may be null
    bool refusePrepare = false;
    std::set<std::string> consumes;
    std::function<void(TestState&)> onEnter;
    vexa::Value lastEnterData, lastEventData;
    int enters = 0;
    int ticks = 0;

private:
    void log(const char* what, const std::string& name = "") {
        if (!journal) return;
        std::string line = std::string(what) + " " + getPlayerStateText(type);
        if (!name.empty()) line += " " + name;
        journal->push_back(line);
    }
};

/** A sub-state whose enter and exit are journalled; a tick counts down "time" (from the event
 *  data) and sends endEvent when it runs out. */
class TestSubState : public CPlayerState_item {
public:
    static inline std::vector<std::string>* s_journal = nullptr; // set by the fixture
    static inline std::string s_endEvent;

    bool enterState(USER_EVENTDATA e) override {
        CPlayerState_item::enterState(e);
        remaining = vexa::valueForKey(e.getEventData().getType() == vexa::Value::Type::MAP
                                          ? e.getEventData().asValueMap()
                                          : vexa::ValueMap(),
                                      "time")
                        .asFloat();
        if (s_journal) s_journal->push_back("enter sub " + std::to_string(remaining));
        return true;
    }
    void exitState() override {
        if (s_journal) s_journal->push_back("exit sub");
        CPlayerState_item::exitState();
    }
    bool stateTick(float dt) override {
        remaining -= dt;
        // Ending itself from its own tick: the global state must keep it alive until its tick
        // returns (the sanitizers catch the write after the call otherwise).
        if (remaining <= 0.0f && _player) {
            _player->onPlayerStateEvent(s_endEvent, USER_EVENTDATA());
            endedItself = true;
        }
        return true;
    }
    float remaining = 0.0f;
    bool endedItself = false;
};

class PlayerFixture : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        TestSubState::s_journal = &journal;
        TestSubState::s_endEvent = "magnetEnd";
        world = makeWorld(levelDesc());
        ASSERT_NE(world, nullptr);
        player = world->getPlayer();
        ASSERT_NE(player, nullptr);
        sys = player->getStateSys();
        ASSERT_NE(sys, nullptr);
        player->getRenderNode()->setPosition(Vec2(324, 300));
    }
    void TearDown() override {
        TestSubState::s_journal = nullptr;
        GameWorldFixture::TearDown();
    }

    /** Installs a test state for type (owned by the player's state system). */
    TestState* install(PLAYER_STATE type, CPlayerStateSys* into = nullptr) {
        auto s = std::make_unique<TestState>(type, &journal);
        TestState* raw = s.get();
        (into ? into : sys)->installStateForTest(std::move(s));
        return raw;
    }
    /** Installs a test state for every type that can be a current state. */
    void installAll(CPlayerStateSys* into = nullptr) {
        for (const PlayerStateKind& k : kPlayerStateKinds)
            if (k.type != PS_NONE && k.type != PS_INIT) install(k.type, into);
    }
    /** Puts the machine into type directly (no table), then forgets the journal. */
    void enter(PLAYER_STATE type) {
        ASSERT_NE(sys->changeState(type, "test", USER_EVENTDATA()), nullptr) << type;
        journal.clear();
    }

    CGameWorld* world = nullptr;
    CPlayer* player = nullptr;
    CPlayerStateSys* sys = nullptr;
    std::vector<std::string> journal;
};

} // namespace playertest
