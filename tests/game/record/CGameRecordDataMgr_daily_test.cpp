// The daily rules on the test clock, in a zone three hours east of UTC: the power refill and
// the privilege's award from 05:00 local time once a day (also when a session runs past 05:00,
// and not again when the clock goes back), the monthly sign-in list and the sign-in across a
// month's end, damaged award entries, and the free lottery draws.
#include "game/record/CGameRecordDataMgr.h"

#include "game/record/LocalCalendar.h"
#include "game/record/RecordKeys.h"

#include "support/RecordClockFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A test calls startAt, arranges power or stored times, and only then calls startDay: until then
// the server time is unknown and no day rule has taken effect.
class DailyTest : public testsupport::RecordClockFixture {
protected:
    /** The record at a local time, with the day rules run as at start (once the server time
     *  is known). */
    void startAt(const char* local) {
        clock = localTime(local);
        startRecord(false);
    }
    // updateDayInfo runs while the time is still unknown, when it gives nothing; the refill, the
    // award and the month's list follow once learnServerTime has brought the time.
    void startDay() {
        record->updateDayInfo();
        learnServerTime();
    }
    int64_t lastRefill() { return record->getTimeForKey(recordkey::LAST_DAY_POWER_TIME.key, 1); }
};

} // namespace

TEST_F(DailyTest, ThePowerRefillComesAtFiveInTheMorningOncePerLocalDay) {
    // With recovery left on, the three-hour wait below would add power as well, and the expected 5
    // could no longer show that no second refill came.
    vexa::Configuration::getInstance()->setValue("powerRecoverAddNum", vexa::Value(0)); // the refill alone
    startAt("2027-03-01T04:59:50");
    record->subPower(7);
    // Last refill at 06:00 on 28 February, so the day that runs until 05:00 on 1 March has had its
    // refill and at 04:59:50 none is due.
    record->setTimeForKey(recordkey::LAST_DAY_POWER_TIME.key,
                          static_cast<int64_t>(localTime("2027-02-28T06:00:00")));
    startDay();
    EXPECT_EQ(record->getPower(), 3) << "04:59 is still yesterday's refill";

    seen.clear();
    pass(9);
    EXPECT_EQ(record->getPower(), 3);
    pass(1); // 05:00:00 local, 02:00 UTC
    EXPECT_EQ(record->getPower(), 10);
    EXPECT_EQ(lastRefill(), now());
    EXPECT_EQ(countOf(UEV_GAME_NEW_DAY), 1);
    EXPECT_EQ(countOf(UEV_GAME_RECORD_CHANGED), 1);

    // Not twice the same day: not later, not after the clock went back before 05:00.
    record->subPower(5);
    pass(3 * 3600);
    EXPECT_EQ(record->getPower(), 5);
    // From 04:30 the 1800 seconds end at 05:00:00, the very moment stored by the first refill; a
    // rule that looked only at crossing 05:00 would refill to 10 here.
    jumpTo("2027-03-01T04:30:00");
    pass(1800);
    EXPECT_EQ(record->getPower(), 5) << "the clock went back and forward over 05:00 again";

    // The next day's refill; power above the maximum stays as it is.
    record->addPower(9);
    // 5 left plus 9 gives 14, above the maximum of 10; a refill that simply set the maximum would
    // take 4 away.
    jumpTo("2027-03-02T04:59:59");
    pass(1);
    EXPECT_EQ(record->getPower(), 14);
    EXPECT_EQ(lastRefill(), now()) << "the day's refill is used, at 14 power too";
}

TEST_F(DailyTest, AStartAfterFiveRefillsAtOnceAndTheFirstStartOfTheDayOnly) {
    startAt("2027-03-01T07:00:00");
    record->subPower(6);
    startDay();
    EXPECT_EQ(record->getPower(), 10);
    record->subPower(6);
    record->updateDayInfo(); // a second start on the same day
    EXPECT_EQ(record->getPower(), 4);
}

TEST_F(DailyTest, NothingDailyHappensWithoutAServerTime) {
    serverUp = false;
    startAt("2027-03-01T07:00:00");
    record->subPower(6);
    record->updateDayInfo();
    EXPECT_EQ(record->attendance(), 0);
    // Enough steps for the failed requests to run out. 07:00 is past the refill hour, yet power
    // stays at 10 - 6 = 4.
    step(8);
    EXPECT_EQ(record->getPower(), 4);
    EXPECT_FALSE(record->canGetMXJDayAward());
    EXPECT_EQ(record->getAttendanceInfo(), "");
    EXPECT_EQ(record->getAttendanceTime(), 0);
    EXPECT_EQ(record->getGoldNum(), 500);
}

TEST_F(DailyTest, ThePrivilegeAwardWaitsOncePerDayAndIsCollectedOnce) {
    startAt("2027-03-01T12:00:00");
    EXPECT_FALSE(record->getMXJDayAward()) << "nothing waits before the day rules ran";
    startDay();
    ASSERT_TRUE(record->canGetMXJDayAward());
    // Cleared here so that the single change event below stands for the whole award: 300 gold over
    // the 500 at the start, 2 power over 10 and 1 gem over 8.
    seen.clear();
    EXPECT_TRUE(record->getMXJDayAward());
    EXPECT_EQ(record->getGoldNum(), 800);
    EXPECT_EQ(record->getPower(), 12);
    EXPECT_EQ(record->getGemNum(), 9);
    EXPECT_EQ(gemReports, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(countOf(UEV_GAME_RECORD_CHANGED), 1);
    EXPECT_FALSE(record->getMXJDayAward());
    EXPECT_EQ(record->getGoldNum(), 800);

    // A new calendar day, but the award's day still runs from 05:00 on 1 March; one hour more ends
    // it.
    jumpTo("2027-03-02T04:00:00");
    EXPECT_FALSE(record->canGetMXJDayAward()) << "before 05:00";
    pass(3600);
    EXPECT_TRUE(record->canGetMXJDayAward());
}

TEST_F(DailyTest, SignInAcrossTheEndOfFebruary) {
    startAt("2027-02-27T10:00:00");
    EXPECT_EQ(record->attendance(), 0) << "no server time yet: taken when it comes";
    startDay();
    EXPECT_EQ(record->getAttendanceInfo(), monthList(28));
    EXPECT_EQ(record->getAttendanceTime(), 1) << "the sign-in waited for the time";
    // The amounts name their place: 2801 is the first entry of the 28-day list, 2802 the second
    // and 3101 the first of the 31-day list, so the sum shows which entries were paid.
    EXPECT_EQ(record->getGoldNum(), 500 + 2801);
    EXPECT_TRUE(record->isYetAttendance());
    EXPECT_EQ(record->attendance(), 0) << "once a day";

    jumpTo("2027-02-28T23:59:00");
    EXPECT_FALSE(record->isYetAttendance());
    seen.clear();
    EXPECT_EQ(record->attendance(), 1);
    EXPECT_EQ(record->getGoldNum(), 500 + 2801 + 2802);
    EXPECT_EQ(countOf(UEV_GAME_SIGNIN_REFRESHED), 1);
    EXPECT_EQ(countOf(UEV_GAME_RECORD_CHANGED), 1);

    pass(60); // March, in the same session: the month's list of 31 and a new count
    EXPECT_EQ(countOf(UEV_GAME_NEW_DAY), 1);
    EXPECT_EQ(record->getAttendanceInfo(), monthList(31));
    EXPECT_EQ(record->getAttendanceTime(), 0);
    EXPECT_FALSE(record->isYetAttendance()) << "no 05:00 rule for the sign-in";
    EXPECT_EQ(record->attendance(), 1);
    EXPECT_EQ(record->getGoldNum(), 500 + 2801 + 2802 + 3101);
}

TEST_F(DailyTest, TheMonthsListFollowsTheDaysOfTheMonth) {
    struct Case {
        const char* local;
        int days;
    } cases[] = {
        {"2028-02-10T08:00:00", 29}, // a leap year
        {"2000-02-10T08:00:00", 29}, // divisible by 400
        {"2027-04-30T08:00:00", 30},
        {"2027-12-31T23:00:00", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        startAt(c.local);
        startDay();
        EXPECT_EQ(record->getAttendanceInfo(), monthList(c.days));
        // The next date needs an empty record: the singletons and the store are replaced, and
        // listen() comes last to register on the new instances.
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        listen();
    }
}

TEST_F(DailyTest, TheLastSignInOfTheMonthGivesItsGemAndThenTheListIsUsedUp) {
    startAt("2027-03-01T08:00:00");
    startDay();
    // Puts the count at thirty directly, so the next sign-in takes entry 31, the last of March's
    // list.
    record->changeAttendanceTime(30); // thirty taken
    EXPECT_EQ(record->attendance(), 1);
    EXPECT_EQ(record->getGemNum(), 9);
    EXPECT_EQ(gemReports, (std::vector<std::pair<int, int>>{{5, 1}}));
    jumpTo("2027-03-02T08:00:00");
    EXPECT_EQ(record->attendance(), 0) << "the list has no 32nd entry";
    EXPECT_EQ(record->getAttendanceTime(), 31);
}

TEST_F(DailyTest, AwardEntriesWithMissingFieldsGiveNothingAndDoNotStopTheMonth) {
    vexa::ValueMap lists;
    // Each month length gets the same text, which '#' splits into six entries; only power:2 is
    // whole, and the sixth is the empty text after the last '#'.
    for (int days = 28; days <= 31; ++days)
        lists[std::to_string(days)] = vexa::Value("goldCoin#item:256#gem:lots#item#power:2#");
    vexa::Configuration::getInstance()->setValue("qiandaoAwardStr", vexa::Value(lists));
    startAt("2027-03-01T08:00:00");
    startDay();
    const char* days[] = {"2027-03-02T08:00:00", "2027-03-03T08:00:00", "2027-03-04T08:00:00",
                          "2027-03-05T08:00:00", "2027-03-06T08:00:00"};
    EXPECT_EQ(record->attendance(), 1);
    for (const char* day : days) {
        jumpTo(day);
        EXPECT_EQ(record->attendance(), 1) << day;
    }
    // The sixth sign-in took the empty entry, which counts as a day though it gives nothing. The
    // fifth made power 10 + 2, and the refill of 6 March leaves that 12 alone.
    EXPECT_EQ(record->getAttendanceTime(), 6);
    EXPECT_EQ(record->getGoldNum(), 500);
    EXPECT_EQ(record->getItemNum(256), 0);
    EXPECT_EQ(record->getGemNum(), 8);
    EXPECT_EQ(record->getPower(), 12) << "the one whole entry";
}

TEST_F(DailyTest, FreeLotteryDrawsNeedTheServerTimeAndComeBackAfterTheirWait) {
    startAt("2027-03-01T08:00:00");
    record->addLotteryLTime(1);
    EXPECT_EQ(record->subLotteryLTime(1), 0) << "no server time: the draw is not used";
    EXPECT_EQ(record->getLotteryLTime(), 1);
    EXPECT_EQ(record->getLastLotteryTime(), 0);

    learnServerTime();
    EXPECT_EQ(record->getLotteryLTime(), 1) << "one is available, so none is added";
    EXPECT_EQ(record->subLotteryLTime(3), 1);
    EXPECT_EQ(record->getLotteryLTime(), 0) << "never below zero";
    EXPECT_EQ(record->getLastLotteryTime(), now());

    seen.clear();
    // One second short of the four-hour wait of 14400 seconds.
    pass(14399);
    EXPECT_EQ(record->getLotteryLTime(), 0);
    // Set before the due second, so the draw falls due during the run and is held back, not lost;
    // the next wait then counts from the grant and not from the due time.
    scene->setTag(101); // a run is played: no draw is granted there
    pass(1);
    EXPECT_EQ(record->getLotteryLTime(), 0);
    scene->setTag(0);
    pass(1); // back in the menus
    EXPECT_EQ(record->getLotteryLTime(), 1);
    EXPECT_EQ(record->getLastLotteryTime(), now());
    EXPECT_EQ(countOf(UEV_GAME_FREE_LOTTERY), 1);
    pass(14400);
    EXPECT_EQ(record->getLotteryLTime(), 1) << "at most one waits";
}

TEST(LocalCalendar, DaysOfTheMonth) {
    struct Case {
        int year, month, days;
    } cases[] = {
        {2027, 1, 31}, {2027, 2, 28}, {2028, 2, 29}, {1900, 2, 28},  {2000, 2, 29},  {2100, 2, 28},
        {2027, 4, 30}, {2027, 6, 30}, {2027, 9, 30}, {2027, 11, 30}, {2027, 12, 31}, {2027, 8, 31},
    };
    // 1900 and 2100 divide by 100 but not by 400 and keep 28 days in February; 2000 divides by 400
    // and has 29.
    for (const Case& c : cases)
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}
