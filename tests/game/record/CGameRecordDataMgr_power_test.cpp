// Power on the test clock: spending, recovery step by step, the maximum as the boundary, a
// recovery clock that starts only when the server time is known, a clock that goes back, and
// the recovery interval the configuration gives.
#include "game/record/CGameRecordDataMgr.h"

#include "game/record/RecordKeys.h"

#include "support/RecordClockFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PowerTest : public testsupport::RecordClockFixture {
protected:
    /** The stored recovery time is hours old, as it is after a session that ended at full
     *  power: a rule that counts from it instead of from the drop hands out power at once. */
    void staleRecoveryClock() {
        record->setTimeForKey(recordkey::LAST_RECOVER_POWER_TIME.key, now() - 5 * 3600);
    }
    void setPower(int p) { record->setIntegerForKey(recordkey::POWER.key, p); }
};

struct PowerStep {
    char op; // 's' spend n, 'a' add n, 'w' wait n seconds (one tick), 't' n ticks of no time
    int n;
    int power;       // power after the step
    bool recovering; // recovery runs after the step
};

struct PowerCase {
    const char* name;
    int start;
    std::vector<PowerStep> steps;
};

} // namespace

TEST_F(PowerTest, SpendingAndRecoveringStepByStep) {
    const PowerCase cases[] = {
        {"a story run from full starts the clock",
         10,
         {{'s', 1, 9, true}, {'w', 899, 9, true}, {'w', 1, 10, false}, {'w', 900, 10, false}}},
        {"an endless run from 11 leaves 9 and starts the clock too",
         11,
         {{'s', 2, 9, true}, {'w', 1, 9, true}, {'w', 898, 9, true}, {'w', 1, 10, false}}},
        {"a second run while recovering keeps the running clock",
         10,
         {{'s', 1, 9, true},
          {'w', 600, 9, true},
          {'s', 2, 7, true},
          {'w', 300, 8, true},
          {'w', 900, 9, true},
          {'w', 900, 10, false}}},
        {"above the maximum nothing recovers; the clock starts below it",
         14,
         {{'s', 1, 13, false},
          {'w', 900, 13, false},
          {'s', 3, 10, false},
          {'w', 900, 10, false},
          {'s', 1, 9, true},
          {'w', 900, 10, false}}},
        {"after a long absence the missing steps follow one a frame",
         10,
         {{'s', 10, 0, true},
          {'w', 5 * 3600, 1, true},
          {'t', 1, 2, true},
          {'t', 7, 9, true},
          {'t', 1, 10, false},
          {'t', 3, 10, false}}},
        {"bought power above the maximum stops recovery",
         10,
         {{'s', 1, 9, true}, {'a', 10, 19, false}, {'w', 900, 19, false}}},
        {"a spend of more than there is leaves 0", 3, {{'s', 7, 0, true}, {'w', 900, 1, true}}},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        startRecord();
        setPower(c.start);
        record->init(); // the recovering flag and the cached clock start from the stored power
        staleRecoveryClock();
        int stepNo = 0;
        for (const PowerStep& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++stepNo));
            switch (s.op) {
            case 's':
                record->subPower(s.n);
                break;
            case 'a':
                record->addPower(s.n);
                break;
            case 'w':
                pass(s.n);
                break;
            default:
                for (int i = 0; i < s.n; ++i)
                    pass(0);
            }
            EXPECT_EQ(record->getPower(), s.power);
            EXPECT_EQ(record->isPowerRecovering(), s.recovering);
        }
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        listen();
    }
}

TEST_F(PowerTest, EachRecoveryStepIsReportedAndMovesTheClockByOneInterval) {
    startRecord();
    record->subPower(2);
    const int64_t dropped = now();
    EXPECT_EQ(record->getLastRecoverPowerTime(), dropped);
    seen.clear();
    pass(1000); // one step, due at dropped + 900
    EXPECT_EQ(record->getPower(), 9);
    EXPECT_EQ(record->getLastRecoverPowerTime(), dropped + 900) << "counted from the step, not from now";
    EXPECT_EQ(record->getTimeForKey(recordkey::LAST_RECOVER_POWER_TIME.key, 0), dropped + 900);
    EXPECT_EQ(countOf(UEV_GAME_RECORD_CHANGED), 1);
    pass(800);
    EXPECT_EQ(record->getPower(), 10);
}

TEST_F(PowerTest, APowerDropWithoutServerTimeStartsTheClockWhenTheTimeIsKnown) {
    startRecord(false);
    staleRecoveryClock();
    record->subPower(1); // a run started before the time server answered
    EXPECT_EQ(record->getPower(), 9);
    learnServerTime();
    const int64_t known = now();
    pass(600);
    EXPECT_EQ(record->getPower(), 9) << "not counted from the recovery time of an old session";
    EXPECT_EQ(record->getLastRecoverPowerTime(), known);
    pass(300);
    EXPECT_EQ(record->getPower(), 10);
}

TEST_F(PowerTest, WithoutAServerTimePowerNeitherRecoversNorStartsAClock) {
    serverUp = false;
    startRecord(false);
    record->subPower(4);
    step(8); // four failed requests, then no more
    EXPECT_FALSE(record->isServerTimeKnown());
    pass(4 * 900);
    EXPECT_EQ(record->getPower(), 6);
}

TEST_F(PowerTest, AClockThatGoesBackNeitherStallsRecoveryNorGivesPower) {
    startRecord();
    record->subPower(1);
    jumpTo("2027-03-01T09:00:00"); // three hours back: the server answers an earlier time
    EXPECT_EQ(record->getPower(), 9);
    pass(899);
    EXPECT_EQ(record->getPower(), 9);
    pass(1);
    EXPECT_EQ(record->getPower(), 10) << "the clock started again from the earlier time";
}

TEST_F(PowerTest, TheRecoveryIntervalComesFromTheConfigurationAndIsNeverZero) {
    struct Case {
        const char* name;
        vexa::Value configured;
        int interval;
    } cases[] = {
        {"600", vexa::Value(600), 600},
        {"0 would recover every frame", vexa::Value(0), 900},
        {"negative", vexa::Value(-5), 900},
        {"missing", vexa::Value(), 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vexa::Configuration::getInstance()->setValue("powerRecoverTime", c.configured);
        startRecord(false);
        EXPECT_EQ(record->getPowerRecoverInterval(), c.interval);
    }
}

TEST_F(PowerTest, ARunIsRefusedForLackOfPowerByItsCost) {
    startRecord(false);
    struct Case {
        int power, worldType;
        PURCHASE_RESULT result;
    } cases[] = {
        {1, 1, PURCHASE_DONE},
        {0, 1, PURCHASE_LACK_POWER},
        {2, 2, PURCHASE_DONE},
        {1, 2, PURCHASE_LACK_POWER},
    };
    for (const Case& c : cases) {
        setPower(c.power);
        EXPECT_EQ(record->checkRunPower(c.worldType), c.result) << c.power << " power, world " << c.worldType;
        EXPECT_EQ(record->getPower(), c.power) << "asking charges nothing";
    }
}
