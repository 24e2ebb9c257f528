#pragma once
// RecordClockFixture: the record store on a test clock. The wall clock is a value the test
// sets (local times in a fixed zone three hours east of UTC, so local days are not UTC days); a
// loopback time server answers with that clock, so the record learns the server time the way
// the game does (the request on one frame, the answer on the next). The configuration holds
// the values the daily rules read; every UEC_GAME event and every tj_getGem report is kept.

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/CSingletonMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/record/CGameRecordDataMgr.h"

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include "engine/base/Configuration.h"
#include "engine/io/HostBridge.h"
#include "engine/io/HttpClient.h"
#include "engine/io/UserDefault.h"
#include "engine/io/WallClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class RecordClockFixture : public EngineFixture {
protected:
    /** UTC+3 all year (a POSIX zone string, no time zone data needed). */
    static constexpr const char* kZone = "HPL-3";

    struct Seen {
        int code;
        double data;
    };

    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            _oldZone = tz;
            _hadZone = true;
        }
        setenv("TZ", kZone, 1);
        tzset();
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        EngineFixture::SetUp();
        clock = localTime("2027-03-01T12:00:00");
        vexa::WallClock::useFunction([this] { return clock.load(); });
        vexa::HttpClient::setDeterministic(true);
        vexa::HttpClient* http = vexa::HttpClient::getInstance();
        http->setTotalTimeout(0.5);
        http->setTimeoutForRead(5.0);
        server = std::make_unique<LoopbackServer>([this](int fd, const std::atomic<bool>&) {
            const bool up = serverUp.load();
            const long long now = static_cast<long long>(clock.load());
            LoopbackServer::sendAll(fd, LoopbackServer::reply(up ? 200 : 503, std::to_string(now) + "\n"));
        });
        vexa::Configuration* config = vexa::Configuration::getInstance();
        config->setValue("timeServerUrl", vexa::Value(server->url()));
        config->setValue("powerRecoverTime", vexa::Value(900));
        config->setValue("powerRecoverAddNum", vexa::Value(1));
        config->setValue("mxjLotteryCDTime", vexa::Value(14400));
        config->setValue("mxjDayAward", vexa::Value(vexa::ValueMap{{"gold", vexa::Value(300)},
                                                                   {"power", vexa::Value(2)},
                                                                   {"gem", vexa::Value(1)}}));
        vexa::ValueMap lists;
        for (int days = 28; days <= 31; ++days)
            lists[std::to_string(days)] = vexa::Value(monthList(days));
        config->setValue("qiandaoAwardStr", vexa::Value(lists));
        listen();
        vexa::HostBridge::getInstance()->registerStaticMethod(
            CGameStatis::kHostClass, "tj_getGem", "(II)V", [this](const vexa::ValueVector& a) {
                gemReports.push_back({a[0].asInt(), a[1].asInt()});
            });
    }

    void TearDown() override {
        vexa::HttpClient::destroyInstance(); // before the director
        server.reset();
        EngineFixture::TearDown();
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        vexa::Configuration::destroyInstance();
        vexa::HostBridge::destroyInstance();
        vexa::WallClock::useFunction(nullptr);
        if (_hadZone)
            setenv("TZ", _oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    /** A sign-in list for a month of that many days: day i gives i gold, the last day a gem
     *  ("goldCoin:1#goldCoin:2#...#gem:1"), so a test can tell the lists and entries apart. */
    static std::string monthList(int days) {
        std::string list;
        for (int i = 1; i < days; ++i)
            list += "goldCoin:" + std::to_string(days * 100 + i) + "#";
        return list + "gem:1";
    }

    /** Unix seconds of a local time "YYYY-MM-DDTHH:MM:SS" in kZone. */
    static double localTime(const char* text) {
        std::tm tm{};
        std::sscanf(text, "%d-%d-%dT%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                    &tm.tm_sec);
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        tm.tm_isdst = -1;
        return static_cast<double>(std::mktime(&tm));
    }

    /** Starts the record store (init) and, unless told not to, lets it learn the server time. */
    CGameRecordDataMgr* startRecord(bool learnTime = true) {
        record = CGameRecordDataMgr::getInstance();
        record->setTimeRequestConnectTimeout(0.5);
        record->init();
        if (learnTime) learnServerTime();
        return record;
    }
    /** Two frames: the request, then the answer. */
    void learnServerTime() {
        step(2);
        ASSERT_TRUE(record->isServerTimeKnown());
    }
    /** Time passes as in one long frame: the clock moves and the record ticks by as much. */
    void pass(double seconds) {
        clock = clock.load() + seconds;
        record->tick(static_cast<float>(seconds));
    }
    /** The device clock is set to a local time far from the last: the record forgets its server
     *  time and learns the new one from the server. */
    void jumpTo(const char* local) {
        clock = localTime(local);
        learnServerTime();
    }
    int64_t now() const { return static_cast<int64_t>(clock.load()); }

    int countOf(int code) const {
        int n = 0;
        for (const Seen& s : seen)
            if (s.code == code) ++n;
        return n;
    }
    /** Registers the event log again (after the singletons were destroyed). */
    void listen() {
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            seen.push_back({e.getEventCodeInt(), e.getEventData().asDouble()});
            return false;
        });
    }

    std::atomic<double> clock{0.0};
    std::atomic<bool> serverUp{true};
    std::unique_ptr<LoopbackServer> server;
    CGameRecordDataMgr* record = nullptr;
    std::vector<Seen> seen;
    std::vector<std::pair<int, int>> gemReports; // (source, amount)

private:
    std::string _oldZone;
    bool _hadZone = false;
};

} // namespace testsupport
