// The server time of the record store against loopback servers: a good answer, every kind of
// failure and the give-up after the fourth, the deferred daily work, the watch time over a
// long session and a jumping clock, the share reward, and two runs that repeat exactly.
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/CSingletonMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/record/AppActivityNatives.h"

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include "engine/base/Configuration.h"
#include "engine/base/Scheduler.h"
#include "engine/io/HostBridge.h"
#include "engine/io/HttpClient.h"
#include "engine/io/UserDefault.h"
#include "engine/io/WallClock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

using testsupport::LoopbackServer;

namespace {

// The device clock starts about 35.6 days behind kServerTime (3,076,488 s), so a record that
// handed out the device clock in place of the server's answer would fail the exact comparisons
// below.
constexpr double kStart = 1709269190.0; // 2024-03-01 04:59:50 UTC
constexpr int64_t kServerTime = 1712345678;

// One event as the listener saw it. The double holds both a server time and a request count
// exactly, so the defaulted equality can compare whole event lists without a tolerance.
struct Seen {
    int code;
    double data;
    unsigned long long frame;
    bool operator==(const Seen&) const = default;
};

// Drives the record store frame by frame against a loopback server. Time moves by stepping frames,
// and the game events land in seen, where the tests check their code, value and frame.
class ServerTimeTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        EngineFixture::SetUp();
        vexa::WallClock::useFrameStepped(kStart);
        vexa::HttpClient::setDeterministic(true);
        vexa::HttpClient* http = vexa::HttpClient::getInstance();
        // The total limit is far below the read limit, so it is the one that ends a server which
        // stays silent or keeps sending bytes.
        http->setTotalTimeout(0.25);
        http->setTimeoutForRead(5.0);
        // This listener belongs to the event manager, which goes with the other singletons. A test
        // that destroys them midway has to register it again or seen stays empty.
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            const int code = e.getEventCodeInt();
            if (code == UEV_GAME_TIME_KNOWN || code == UEV_GAME_TIME_FAILED ||
                code == UEV_GAME_RECORD_CHANGED)
                seen.push_back({code, e.getEventData().asDouble(), director->getTotalFrames()});
            return false;
        });
    }
    void TearDown() override {
        vexa::HttpClient::destroyInstance(); // before the director
        EngineFixture::TearDown();
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        // The configuration holds this test's server url, and the host bridge may hold handlers
        // that refer to locals of a finished test body, so neither is left for the next test.
        vexa::Configuration::destroyInstance();
        vexa::HostBridge::destroyInstance();
        vexa::WallClock::useFunction(nullptr);
    }
    /** The record store, asking url for the time after every frame from now on. */
    CGameRecordDataMgr* startRecord(const std::string& url) {
        // The url and the connect timeout are in place before init. No request goes out until a
        // frame is stepped, so a test can still queue work or check the unknown state first.
        vexa::Configuration::getInstance()->setValue("timeServerUrl", vexa::Value(url));
        CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
        record->setTimeRequestConnectTimeout(0.25);
        record->init();
        return record;
    }
    std::vector<Seen> seen;
};

} // namespace

TEST(ServerTimeReply, OnlyAPlausibleTimeIsTaken) {
    struct Case {
        const char* body;
        bool ok;
        int64_t t;
    };
    // Accepted values run from 946684800 up to, but not including, 4102444800. Leading blanks are
    // skipped and reading stops at the first character after the digits, so "1712345678.25" gives
    // 1712345678, while a sign or a tag in front refuses the whole body.
    const Case cases[] = {
        {"1712345678", true, 1712345678},
        {"1712345678\n", true, 1712345678},
        {"  1712345678 extra", true, 1712345678},
        {"1712345678.25", true, 1712345678},
        {"4102444799", true, 4102444799}, // the last second of 2099, past 32 bits
        {"946684800", true, 946684800},   // 2000-01-01
        {"946684799", false, 0},          // 1999
        {"4102444800", false, 0},         // 2100
        {"0", false, 0},
        {"", false, 0},
        {"-1712345678", false, 0},
        {"+1712345678", false, 0},
        {"abc", false, 0},
        {"<html>1712345678</html>", false, 0},
        {"17123456780000000000000", false, 0}, // overflow
        {"017123456780", false, 0},            // twelve digits
    };
    for (const Case& c : cases) {
        int64_t t = -1;
        EXPECT_EQ(CGameRecordDataMgr::readServerTime(c.body, t), c.ok) << '"' << c.body << '"';
        // The time is compared just for accepted bodies; the 0 in the refused rows is a filler and
        // makes no promise about what t holds after a refusal.
        if (c.ok) {
            EXPECT_EQ(t, c.t) << c.body;
        }
    }
}

TEST_F(ServerTimeTest, AGoodAnswerIsTheServerTimeFromTheNextFrameOn) {
    LoopbackServer server(LoopbackServer::replying(200, std::to_string(kServerTime) + "\n"));
    CGameRecordDataMgr* record = startRecord(server.url());
    EXPECT_FALSE(record->isServerTimeKnown());
    step(); // its tick sends the request; the answer comes at step 2 of the next frame
    EXPECT_EQ(record->getTimeRequestsInFlight(), 1);
    // The count is taken after the sending frame has ended. The answer is dispatched before the
    // next frame adds to the count, so the event carries this same number.
    const unsigned long long sent = director->getTotalFrames();
    step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Seen{UEV_GAME_TIME_KNOWN, static_cast<double>(kServerTime), sent}));
    EXPECT_TRUE(record->isServerTimeKnown());
    EXPECT_EQ(record->getTimeRequestCount(), 1);
    EXPECT_EQ(record->getTimeRequestsInFlight(), 0);
    EXPECT_EQ(record->getCurTime(), kServerTime);
    step(60); // two seconds later by the frame-stepped clock
    EXPECT_EQ(record->getCurTime(), kServerTime + 2);
    EXPECT_EQ(server.connections(), 1) << "a known time asks no more";
    // 61 frames, not 60: the frame that brought the answer also ticks the watch once. 61/30 is
    // about 2.033 s, which the whole-second getCurTime above shows as 2.
    EXPECT_NEAR(record->getWatchTime(), static_cast<double>(kServerTime) + 61.0 / 30.0, 1e-3);
    EXPECT_EQ(server.lastRequestLine(), "GET /time HTTP/1.1");
}

// Every failure ends as a failed request; four are sent, one per frame, then none until a reset.
TEST_F(ServerTimeTest, EveryKindOfFailureEndsAfterTheFourthRequest) {
    using H = LoopbackServer::Handler;
    const H silent = [](int fd, const std::atomic<bool>& stop) { LoopbackServer::waitWhileOpen(fd, stop); };
    // The reply is a valid one of 49 bytes, but at 30 ms a byte it takes about 1.5 s. Each gap is
    // well inside the read limit, so the 0.25 s total limit has to end it.
    const H drip = [](int fd, const std::atomic<bool>& stop) {
        for (char c : std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1712345678"))
            if (!LoopbackServer::sendAll(fd, std::string(1, c), &stop))
                return;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };
    // With no Content-Length the body lasts until the connection closes. It begins with a
    // plausible time, yet must count as a failure because it is never complete. The loop ends when
    // sending fails or the server is stopped.
    const H endless = [](int fd, const std::atomic<bool>& stop) {
        if (!LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\n\r\n1712345678", &stop)) return;
        while (LoopbackServer::sendAll(fd, std::string(4096, '0'), &stop)) {
        }
    };
    struct Case {
        const char* name;
        H handler; // null: nothing listens
    };
    const Case cases[] = {
        {"refused", nullptr},
        {"silent", silent},
        {"slow drip", drip},
        {"endless body", endless},
        {"garbage",
         [](int fd, const std::atomic<bool>&) { LoopbackServer::sendAll(fd, "\x01\x02 nope\r\n\r\n"); }},
        {"200 with no time", LoopbackServer::replying(200, "<html>soon</html>")},
        {"200 with time 0", LoopbackServer::replying(200, "0")},
        {"a time but not 200", LoopbackServer::replying(503, "1712345678")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // Declared inside the loop so that it outlives the manager, which is destroyed further
        // down in the same round.
        std::unique_ptr<LoopbackServer> server;
        std::string url = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/time";
        if (c.handler) {
            server = std::make_unique<LoopbackServer>(c.handler);
            url = server->url();
        }
        CGameRecordDataMgr* record = startRecord(url);
        int ran = 0;
        record->runWithServerTime([&ran] { ++ran; });
        // The first frame sends request 1; frames 2 to 4 each report a failure and send the next;
        // frame 5 reports the fourth. The seven frames left over would expose a fifth request.
        step(12);
        EXPECT_FALSE(record->isServerTimeKnown());
        EXPECT_EQ(record->getCurTime(), 0);
        EXPECT_EQ(record->getTimeRequestCount(), 4);
        EXPECT_EQ(record->getTimeRequestsInFlight(), 0);
        if (server) {
            EXPECT_EQ(server->connections(), 4);
        }
        ASSERT_EQ(seen.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(seen[i].code, UEV_GAME_TIME_FAILED);
            EXPECT_EQ(seen[i].data, i + 1) << "the count of requests sent so far";
            EXPECT_EQ(seen[i].frame, seen[0].frame + i) << "one request a frame";
        }
        // The deferred work gave up with the fourth failure: a time that turns up now is not
        // its cue any more.
        CEventMgr::getInstance()->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_TIME_KNOWN), vexa::Value(1.0)));
        // Zero covers both halves: the work did not run on giving up, and it was dropped from the
        // queue, so the hand-made event finds nothing to start.
        EXPECT_EQ(ran, 0);
        // The next case needs a manager with fresh counters. This also removes the event manager
        // and its listener, hence the registration that follows.
        CSingletonMgr::destoryAllGlobalInstance();
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            const int code = e.getEventCodeInt();
            if (code == UEV_GAME_TIME_KNOWN || code == UEV_GAME_TIME_FAILED)
                seen.push_back({code, e.getEventData().asDouble(), director->getTotalFrames()});
            return false;
        });
    }
}

TEST_F(ServerTimeTest, DeferredWorkWaitsThroughThreeFailuresAndRunsOnTheAnswer) {
    // Atomic because the handler runs beside the test thread, and declared before the server so
    // that it is still there when the server is torn down.
    std::atomic<int> asked{0};
    LoopbackServer server([&asked](int fd, const std::atomic<bool>&) {
        // The first three requests fail, the fourth gets the time.
        const bool good = ++asked >= 4;
        // The failing replies carry a valid time too, so it is the status alone that makes them
        // fail.
        LoopbackServer::sendAll(fd, LoopbackServer::reply(good ? 200 : 500, std::to_string(kServerTime)));
    });
    CGameRecordDataMgr* record = startRecord(server.url());
    std::vector<int64_t> ranAt;
    // The work reads the time itself, which shows that the time is already set when deferred work
    // is started.
    record->runWithServerTime([&] { ranAt.push_back(record->getCurTime()); });
    step(8);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].code, UEV_GAME_TIME_FAILED);
    EXPECT_EQ(seen[2].data, 3.0);
    EXPECT_EQ(seen[3].code, UEV_GAME_TIME_KNOWN);
    EXPECT_EQ(ranAt, std::vector<int64_t>{kServerTime}) << "still waiting after the third failure";
    // Known now: later work runs at once.
    record->runWithServerTime([&] { ranAt.push_back(-1); });
    // No frame is stepped since the call, so the work ran inside runWithServerTime.
    EXPECT_EQ(ranAt.size(), 2u);
}

TEST_F(ServerTimeTest, TheWatchTimeKeepsUpOverHoursAndAClockJumpAsksAgain) {
    LoopbackServer server(LoopbackServer::replying(200, std::to_string(kServerTime)));
    CGameRecordDataMgr* record = startRecord(server.url());
    step(2);
    ASSERT_TRUE(record->isServerTimeKnown());
    // Two hours of frames, ticked directly (a float watch time at 1.7e9 s would never move by
    // a frame's 1/30 s, and the server time would be forgotten after an hour).
    const float dt = director->getDeltaTime();
    // 216,000 frames. The wall clock and the watch must advance by the same dt, because a gap
    // between them is what makes the record forget the server time. As a float, a value near 1.7e9
    // has steps of 128 s, so adding 1/30 s would be rounded away.
    for (int i = 0; i < 2 * 3600 * 30; ++i) {
        vexa::WallClock::advanceFrame(static_cast<double>(dt));
        record->tick(dt);
    }
    EXPECT_TRUE(record->isServerTimeKnown());
    EXPECT_NEAR(static_cast<double>(record->getCurTime()), static_cast<double>(kServerTime) + 7200.0, 2.0);
    EXPECT_EQ(server.connections(), 1);

    // The device clock is set two hours ahead: the server time is forgotten and asked again.
    vexa::WallClock::useFrameStepped(vexa::WallClock::now() + 7200.0);
    // No frame runs after the jump, so this reading has to notice it without the help of a tick.
    EXPECT_EQ(record->getCurTime(), 0);
    EXPECT_FALSE(record->isServerTimeKnown());
    // The old count was 1 as well. It is cleared and the new request is counted at once; a count
    // carried over would give 2.
    EXPECT_EQ(record->getTimeRequestCount(), 1) << "the counters start again with the new request";
    step(2);
    EXPECT_TRUE(record->isServerTimeKnown());
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(ServerTimeTest, AShareSuccessReachesTheRecordOnTheMainThreadOnceADay) {
    std::vector<vexa::ValueVector> gems;
    vexa::HostBridge::getInstance()->registerStaticMethod(
        CGameStatis::kHostClass, "tj_getGem", "(II)V",
        [&](const vexa::ValueVector& a) { gems.push_back(a); });
    int shares = 0;
    vexa::HostBridge::getInstance()->registerStaticMethod(CGameStatis::kHostClass, "reShare", "()V",
                                                          [&](const vexa::ValueVector&) { ++shares; });
    LoopbackServer server(LoopbackServer::replying(200, std::to_string(kServerTime)));
    CGameRecordDataMgr* record = startRecord(server.url());
    // Sharing just asks the host to open its share; the gems depend on the success reported later.
    record->share();
    EXPECT_EQ(shares, 1);

    // Before a server time is known a success gives nothing.
    record->onShareSucCallBack();
    EXPECT_EQ(record->getGemNum(), 8);
    step(2);
    ASSERT_TRUE(record->isServerTimeKnown());

    // The host's own thread reports it; the record hears of it at step 2 of the next frame.
    std::thread host([] { Java_org_vrdm_hopla_AppActivity_onShareSuc(nullptr, nullptr); });
    // Joining first makes sure the report has been made, so the unchanged 8 gems on the next line
    // show that it is waiting for a frame and was not applied on the host's thread.
    host.join();
    EXPECT_EQ(record->getGemNum(), 8);
    // Drops the time-known event, so that the single event counted below is the one from the
    // reward.
    seen.clear();
    step();
    EXPECT_EQ(record->getGemNum(), 10);
    EXPECT_EQ(record->getLastShareTime(), record->getCurTime());
    EXPECT_EQ(gems, (std::vector<vexa::ValueVector>{{vexa::Value(6), vexa::Value(2)}}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, UEV_GAME_RECORD_CHANGED);

    // A second share the same day: nothing. One rewarded yesterday: 2 gems again.
    record->onShareSucCallBack();
    EXPECT_EQ(record->getGemNum(), 10);
    // The reward looks at the stored time of the last share, so moving it back by 86400 s stands
    // for a day passing without touching the clock.
    record->changeLastShareTime(record->getCurTime() - 86400);
    record->onShareSucCallBack();
    EXPECT_EQ(record->getGemNum(), 12);
    // Four successes were reported and two were rewarded: 8 + 2 + 2 = 12. The host is told of a
    // reward, not of a refused success.
    EXPECT_EQ(gems.size(), 2u);
}

TEST_F(ServerTimeTest, TwoRunsWithTheSameRepliesLeaveTheSameRecord) {
    auto run = [this] {
        std::atomic<int> asked{0};
        LoopbackServer server([&asked](int fd, const std::atomic<bool>&) {
            const bool good = ++asked >= 2; // one failure, then the time
            LoopbackServer::sendAll(fd, LoopbackServer::reply(good ? 200 : 404, std::to_string(kServerTime)));
        });
        // A fresh store for each run: gems and the last share time left by the first run would
        // change the result of the second.
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        vexa::WallClock::useFrameStepped(kStart);
        seen.clear();
        CGameRecordDataMgr* record = startRecord(server.url());
        // The director's frame count goes on from run to run, so event frames are made relative to
        // this start. The failure then falls on 1 and the answer on 2 in both runs.
        const unsigned long long first = director->getTotalFrames();
        // The time is known by the third frame, so the share that follows finds it and can be
        // rewarded.
        step(5);
        Java_org_vrdm_hopla_AppActivity_onShareSuc(nullptr, nullptr);
        step(40);
        std::vector<Seen> events = seen;
        for (Seen& s : events)
            s.frame -= first;
        auto result = std::make_tuple(events, record->getCurTime(), record->getGemNum(),
                                      record->getLastShareTime(), record->getTimeRequestCount());
        // The manager goes while its server is still alive, and the listener must be registered
        // again for the next run.
        CSingletonMgr::destoryAllGlobalInstance();
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            const int code = e.getEventCodeInt();
            if (code == UEV_GAME_TIME_KNOWN || code == UEV_GAME_TIME_FAILED ||
                code == UEV_GAME_RECORD_CHANGED)
                seen.push_back({code, e.getEventData().asDouble(), director->getTotalFrames()});
            return false;
        });
        return result;
    };
    const auto a = run();
    const auto b = run();
    EXPECT_EQ(a, b);
    // Equality alone would also hold for two runs in which nothing happened. These values pin the
    // outcome: 8 + 2 gems, and two requests, the 404 and the good answer.
    EXPECT_EQ(std::get<2>(a), 10) << "the share was rewarded";
    EXPECT_EQ(std::get<4>(a), 2);
}
