/*
 * Checks the event bus: registration, the filters on class and code, and above all what happens
 * when listeners come, go or post events while a broadcast is running. dispatchUserEventImm calls
 * the handlers before it returns, so the tests read their counters and the log straight after it.
 * A listener removed during a broadcast is silenced at once but stays registered until the
 * outermost broadcast ends, and one added during a broadcast first hears the next event. Listeners
 * are either created directly or owned by an object through the IForUserLse mix-in, whose
 * destruction unregisters them.
 */
#include "game/app/CEventMgr.h"

#include "game/app/IForUserLse.h"
#include "game/app/UserEventCodes.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class CEventMgrTest : public ::testing::Test {
protected:
    void SetUp() override { bus = CEventMgr::getInstance(); }
    // The bus goes first and gives up its references, then the pool releases the listeners made
    // with create(). Listener objects local to a test body are already destroyed by now, so they
    // unregister while the bus still exists.
    void TearDown() override {
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::AutoreleasePool::getInstance().clear();
    }
    static USER_EVENTDATA game(int code) { return USER_EVENTDATA(UEC_GAME, vexa::Value(code)); }

    CEventMgr* bus = nullptr;
    // Receives "name:code" entries in the order of the calls, which is how the tests compare the
    // course of nested broadcasts.
    std::vector<std::string> log;
};

// A listening object as game classes make them: the mix-in plus a name for the log.
class Listener : public IForUserLse {
public:
    // The listener has to be set up before its mask can be extended. Handlers run in order of
    // registration, so the order in which a test constructs these objects is their order in the
    // walk.
    Listener(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {
        initUserEventLse();
        getUserEventLse()->addNoticeOEC(UEC_GAME);
    }
    bool onUserEvent(USER_EVENTDATA e) override {
        // Logged before the hook runs, so an event posted by the hook appears after the one that
        // caused it.
        _log->push_back(_name + ":" + std::to_string(e.getEventCodeInt()));
        if (onEvent) onEvent(e);
        return true;
    }
    // Optional hook, set by a test after construction; when empty the event is only logged.
    std::function<void(const USER_EVENTDATA&)> onEvent;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

} // namespace

TEST_F(CEventMgrTest, IdsGrowAndAreNeverReused) {
    const int a = bus->registerEventLse(UEC_GAME, [](USER_EVENTDATA) { return true; });
    const int b = bus->registerEventLse(UEC_GAME, [](USER_EVENTDATA) { return true; });
    EXPECT_GT(b, a);
    bus->unRegisterEventLse(b);
    // b was the highest id and is now free, so a scheme that took the highest present id plus one
    // would hand it out again.
    const int c = bus->registerEventLse(UEC_GAME, [](USER_EVENTDATA) { return true; });
    EXPECT_GT(c, b);
    EXPECT_EQ(bus->getRegisteredCount(), 2u);
    EXPECT_EQ(bus->registerEventLse(nullptr), 0);
}

TEST_F(CEventMgrTest, ClassMaskAndNoticeFilters) {
    struct Case {
        const char* name;
        int mask;
        vexa::Value noticeValue;
        bool usePredicate;
        USER_EVENTDATA event;
        bool delivered;
    };
    const Case cases[] = {
        {"game mask ignores block events", UEC_GAME, {}, false, USER_EVENTDATA(UEC_BLOCK, 1020), false},
        {"game mask gets game events", UEC_GAME, {}, false, USER_EVENTDATA(UEC_GAME, 1020), true},
        {"mask 0 gets nothing", 0, {}, false, USER_EVENTDATA(UEC_GAME, 1020), false},
        {"combined mask", UEC_GAME | UEC_BLOCK, {}, false, USER_EVENTDATA(UEC_BLOCK, 2019), true},
        {"notice value matches", UEC_GAME, vexa::Value(1020), false, USER_EVENTDATA(UEC_GAME, 1020), true},
        {"notice value differs", UEC_GAME, vexa::Value(1020), false, USER_EVENTDATA(UEC_GAME, 1021), false},
        {"notice value kind differs", UEC_GAME, vexa::Value(1020), false,
         USER_EVENTDATA(UEC_GAME, vexa::Value(1020.0f)), false},
        {"predicate accepts", UEC_GAME, {}, true, USER_EVENTDATA(UEC_GAME, 1030), true},
        {"predicate refuses", UEC_GAME, {}, true, USER_EVENTDATA(UEC_GAME, 1019), false},
    };
    for (const Case& c : cases) {
        bool got = false;
        // Created with an empty class mask, so the case's own mask set below is the only one in
        // effect.
        UserEventLse* l = UserEventLse::create(static_cast<USER_EVENT_C>(0), [&got](USER_EVENTDATA) {
            got = true;
            return true;
        });
        l->setNoticeOEC(c.mask);
        // A null value in the table stands for no filter on the code. With a filter, the kind of
        // the value counts too: the integer 1020 does not match the float 1020.0.
        if (!c.noticeValue.isNull()) l->setNoticeEventType(c.noticeValue);
        if (c.usePredicate)
            l->setNoticeEventType([](const vexa::Value& code) { return code.asInt() >= 1030; });
        const int id = bus->registerEventLse(l);
        bus->dispatchUserEventImm(c.event);
        EXPECT_EQ(got, c.delivered) << c.name;
        // The callback refers to a variable of this loop pass, so it must not stay registered
        // beyond it.
        bus->unRegisterEventLse(id);
    }
}

TEST_F(CEventMgrTest, ListenerWithoutCallbackReportsNotHandled) {
    UserEventLse* l = UserEventLse::create();
    l->addNoticeOEC(UEC_GAME)->addNoticeOEC(UEC_COIN);
    EXPECT_EQ(l->getNoticeOEC(), UEC_GAME | UEC_COIN);
    EXPECT_FALSE(l->onEvent(game(1019)));
    bus->registerEventLse(l);
    // The mask lets the event through, but without a callback the listener reports false and the
    // dispatch result stays 0.
    EXPECT_EQ(bus->dispatchUserEventImm(game(1019)), 0);
}

TEST_F(CEventMgrTest, DataIsSharedByCopiesUntilReplaced) {
    USER_EVENTDATA e(UEC_GAME, UEV_GAME_STATE_CHANGED, vexa::Value(3));
    USER_EVENTDATA copy = e;
    EXPECT_EQ(copy.getEventDataPtr().get(), e.getEventDataPtr().get());
    // Replacing the data gives the copy a value of its own instead of writing through the shared
    // pointer, so e still holds 3.
    copy.setEventData(vexa::Value(1));
    EXPECT_EQ(e.getEventData().asInt(), 3);
    EXPECT_EQ(copy.getEventData().asInt(), 1);
    USER_EVENTDATA empty;
    EXPECT_FALSE(empty.hasEventData());
    EXPECT_TRUE(empty.getEventData().isNull());
    EXPECT_EQ(empty.getSender(), nullptr);
    EXPECT_EQ(empty.getEventClass(), UEC_NONE);

    // Handlers receive the record with the poster's data, shared, not copied.
    const vexa::Value* seen = nullptr;
    bus->registerEventLse(UEC_GAME, [&seen](USER_EVENTDATA got) {
        seen = got.getEventDataPtr().get();
        return true;
    });
    bus->dispatchUserEventImm(e);
    EXPECT_EQ(seen, e.getEventDataPtr().get());
}

TEST_F(CEventMgrTest, SelfUnregisterDuringBroadcastIsDeferredAndQueuedOnce) {
    int calls = 0;
    int selfId = 0;
    // The id is known only once registration returns. The handler captures selfId by reference and
    // first runs at the dispatch, when it is already set.
    selfId = bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA) {
        ++calls;
        bus->unRegisterEventLse(selfId);
        bus->unRegisterEventLse(selfId); // twice: queued once
        // Still registered until the outermost broadcast ends.
        EXPECT_NE(bus->getEventLse(selfId), nullptr);
        return true;
    });
    // A second listener shows that only the queued one is removed, leaving a count of 1.
    bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA) { return true; });
    bus->dispatchUserEventImm(game(1019));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bus->getEventLse(selfId), nullptr);
    EXPECT_EQ(bus->getRegisteredCount(), 1u);
    bus->dispatchUserEventImm(game(1019));
    EXPECT_EQ(calls, 1);
}

TEST_F(CEventMgrTest, ListenerQueuedForRemovalGetsNoFurtherEventsOfTheRunningBroadcast) {
    // A handler unregisters a listener that comes later in the walk, and then posts a nested
    // event: the victim gets neither (its owner may be gone), but stays registered until the
    // outermost broadcast ends.
    int victimCalls = 0;
    UserEventLse* victim = nullptr;
    const int first = bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA e) {
        // The nested 1029 reaches this handler as well; the test on the code keeps it from posting
        // again.
        if (e.getEventCodeInt() == 1019) {
            bus->unRegisterEventLse(victim);
            bus->dispatchUserEventImm(game(1029));
            // Both are still counted although the nested broadcast has ended: only the end of the
            // outermost one carries out removals.
            EXPECT_EQ(bus->getRegisteredCount(), 2u);
        }
        return true;
    });
    const int victimId = bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA) {
        ++victimCalls;
        return true;
    });
    // The victim has to come after the remover in the walk, or it would have been called before
    // its removal.
    ASSERT_GT(victimId, first);
    victim = bus->getEventLse(victimId);
    bus->dispatchUserEventImm(game(1019));
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(bus->getRegisteredCount(), 1u);
}

TEST_F(CEventMgrTest, OwnerDestroyedInsideABroadcastIsNeverCalledBack) {
    auto a = std::make_unique<Listener>(&log, "a");
    // Held by a plain pointer so that another listener's handler can destroy it in mid-broadcast.
    auto* b = new Listener(&log, "b");
    auto c = std::make_unique<Listener>(&log, "c");
    // a's handler destroys b (as a world removing an object would); b comes later in the walk.
    a->onEvent = [&](const USER_EVENTDATA&) {
        if (b) {
            delete b;
            b = nullptr;
        }
    };
    bus->dispatchUserEventImm(game(1008));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1008", "c:1008"}));
    EXPECT_EQ(bus->getRegisteredCount(), 2u);
}

TEST_F(CEventMgrTest, NestedBroadcastReachesEveryoneBeforeTheOuterWalkGoesOn) {
    auto a = std::make_unique<Listener>(&log, "a");
    auto b = std::make_unique<Listener>(&log, "b");
    auto c = std::make_unique<Listener>(&log, "c");
    a->onEvent = [&](const USER_EVENTDATA& e) {
        // Without the test on the code, a would answer its own 1019 with another one, without end.
        if (e.getEventCodeInt() == 1008) bus->dispatchUserEventImm(game(1019));
    };
    bus->dispatchUserEventImm(game(1008));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1008", "a:1019", "b:1019", "c:1019", "b:1008", "c:1008"}));
    EXPECT_FALSE(bus->isDispatching());
}

TEST_F(CEventMgrTest, ListenersRegisteredDuringABroadcastMissTheEventInFlight) {
    // Many registrations from inside a handler (the logo's data initialisation) must not
    // disturb the walk; the new listeners get the next broadcast.
    int newCalls = 0;
    // Only code 1020 adds listeners, so the 1019 sent later reaches the 200 new ones without
    // registering more. The listener "later" shows that the walk carries on correctly after the
    // additions.
    bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == 1020)
            for (int i = 0; i < 200; ++i)
                bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA) {
                    ++newCalls;
                    return true;
                });
        return true;
    });
    auto later = std::make_unique<Listener>(&log, "later");
    bus->dispatchUserEventImm(game(1020));
    EXPECT_EQ(newCalls, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"later:1020"}));
    bus->dispatchUserEventImm(game(1019));
    EXPECT_EQ(newCalls, 200);
}

TEST_F(CEventMgrTest, UnregisterAllDuringABroadcastIsDeferred) {
    auto a = std::make_unique<Listener>(&log, "a");
    auto b = std::make_unique<Listener>(&log, "b");
    int lateCalls = 0;
    a->onEvent = [&](const USER_EVENTDATA& e) {
        if (e.getEventCodeInt() != 1008) return;
        bus->unRegisterAllEventLse();
        EXPECT_EQ(bus->getRegisteredCount(), 2u);
        // Registered after the call: stays.
        bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA) {
            ++lateCalls;
            return true;
        });
    };
    bus->dispatchUserEventImm(game(1008));
    // b is skipped for the rest of the walk although it was still counted inside the handler.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1008"}));
    EXPECT_EQ(bus->getRegisteredCount(), 1u);
    // Only the listener added after the call is left to hear this, so the log does not grow.
    bus->dispatchUserEventImm(game(1019));
    EXPECT_EQ(lateCalls, 1);
    EXPECT_EQ(log.size(), 1u);
    // Outside a broadcast it is immediate.
    bus->unRegisterAllEventLse();
    EXPECT_EQ(bus->getRegisteredCount(), 0u);
}

TEST_F(CEventMgrTest, UnregisteringAnUnknownListenerDoesNothing) {
    // The pool's reference keeps the stray listener alive until TearDown, so the pointer stays
    // valid throughout the test.
    UserEventLse* stray = UserEventLse::create();
    bus->unRegisterEventLse(stray);
    bus->unRegisterEventLse(12345);
    // Also during a broadcast: the stray listener must not stay silenced afterwards.
    bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA) {
        bus->unRegisterEventLse(stray);
        return true;
    });
    bus->dispatchUserEventImm(game(1019));
    EXPECT_FALSE(stray->isRemovalPending());
    EXPECT_EQ(bus->getRegisteredCount(), 1u);
}

TEST_F(CEventMgrTest, ListenerRegisteredTwiceIsRemovedWholly) {
    UserEventLse* l = UserEventLse::create(UEC_GAME, [](USER_EVENTDATA) { return true; });
    bus->registerEventLse(l);
    bus->registerEventLse(l);
    EXPECT_EQ(l->getReferenceCount(), 3u); // the pool's and two registrations
    // One call removes both registrations and gives back both references, which leaves only the
    // pool's.
    bus->unRegisterEventLse(l);
    EXPECT_EQ(bus->getRegisteredCount(), 0u);
    EXPECT_EQ(l->getReferenceCount(), 1u);
}

TEST_F(CEventMgrTest, AListenerRegisteredAgainAfterADeferredRemovalHearsTheNextEvent) {
    int heard = 0;
    UserEventLse* l = UserEventLse::create(UEC_GAME, [&heard](USER_EVENTDATA) {
        ++heard;
        return true;
    });
    bus->registerEventLse(l);
    bool removeOnce = true;
    bus->registerEventLse(UEC_GAME, [&](USER_EVENTDATA) {
        // The flag limits the removal to the first broadcast; otherwise the second one would
        // remove the listener again.
        if (removeOnce) bus->unRegisterEventLse(l); // during the broadcast: deferred
        removeOnce = false;
        return true;
    });
    bus->dispatchUserEventImm(game(1019));
    EXPECT_EQ(bus->getRegisteredCount(), 1u);
    EXPECT_FALSE(l->isRemovalPending()); // the removal was carried out when the broadcast ended
    // Counting from here keeps the check independent of whether l was called before its removal in
    // the first broadcast.
    const int heardBefore = heard;
    // If the pending mark had outlived the removal, the new registration would be accepted but
    // stay silent.
    bus->registerEventLse(l);
    bus->dispatchUserEventImm(game(1029));
    EXPECT_EQ(heard, heardBefore + 1);
}
