// A headless game started a few seconds before five in the morning (--clock, the session's own
// time service) refills the player's power at 05:00 in the running session, once.
#include "game/app/RecordValueCodec.h"
#include "game/record/RecordKeys.h"

#include "support/TestSupport.h"

#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <string>

namespace {

/** A time zone for the test and the game it starts (UTC+3 all year). */
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* tz = std::getenv("TZ")) {
            _old = tz;
            _had = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (_had)
            setenv("TZ", _old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string _old;
    bool _had = false;
};

std::string storePath(const testsupport::TempDir& dir) {
    return dir.file("data") + "/" + vexa::UserDefault::kFileName;
}

} // namespace

TEST(DailyRefillRun, PowerIsRefilledAtFiveInTheRunningSession) {
    ZoneScope zone("HPL-3");
    testsupport::TempDir dir;
    {
        // A player from yesterday with 3 power left.
        std::filesystem::create_directories(dir.file("data"));
        auto store = vexa::UserDefault::createAtPath(storePath(dir));
        ASSERT_TRUE(store && !store->isInMemory());
        store->setStringForKey(recordkey::FIRST_RUN.key, encodeRecordValue("1"));
        store->setStringForKey(recordkey::GOLD.key, encodeRecordValue("500"));
        store->setStringForKey(recordkey::POWER.key, encodeRecordValue("3"));
    }
    // 04:59:57 local; 150 frames are five seconds.
    const auto r =
        testsupport::runCommand(std::string(HOPLA_EXE) +
                                " --headless --skip-tutorial --frames 150 --clock 2027-03-01T04:59:57"
                                " --data-dir " +
                                dir.file("data"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::tm five{};
    five.tm_year = 2027 - 1900;
    five.tm_mon = 2;
    five.tm_mday = 1;
    five.tm_hour = 5;
    five.tm_isdst = -1;
    auto store = vexa::UserDefault::createAtPath(storePath(dir));
    ASSERT_TRUE(store);
    EXPECT_EQ(decodeRecordValue(store->getStringForKey(recordkey::POWER.key, ""), ""), "10");
    EXPECT_EQ(decodeRecordValue(store->getStringForKey(recordkey::LAST_DAY_POWER_TIME.key, ""), ""),
              std::to_string(static_cast<long long>(std::mktime(&five))))
        << "refilled at 05:00:00, not at the start";
}
