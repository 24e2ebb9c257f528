/*
 * Tests the reports the game sends to its host through a bridge of static methods, found by class,
 * name and signature. The fixture registers a recorder for each row of the report table, so a
 * report that gets through ends up in one list as a name with its arguments. The tests compare
 * that list with what was sent, and check that a report without a receiver is dropped quietly.
 */
#include "game/app/CGameStatis.h"

#include "engine/io/HostBridge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using vexa::HostBridge;
using vexa::Value;
using vexa::ValueVector;

namespace {

/** A host that has every report method and records the calls. */
class StatisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each recorder keeps its own copy of the row's name, since the bridge passes it only the
        // arguments.
        for (const CGameStatis::HostReport& r : CGameStatis::kHostReports)
            HostBridge::getInstance()->registerStaticMethod(
                CGameStatis::kHostClass, r.name, r.signature,
                [this, name = std::string(r.name)](const ValueVector& a) { calls.emplace_back(name, a); });
    }
    // The recorders hold a pointer to this fixture, so the bridge must go before the fixture does.
    void TearDown() override { HostBridge::destroyInstance(); }
    std::vector<std::pair<std::string, ValueVector>> calls;
};

TEST(StatisTable, EveryReportHasAVoidSignatureAndItsOwnName) {
    std::set<std::string> names;
    for (const CGameStatis::HostReport& r : CGameStatis::kHostReports) {
        std::vector<Value::Type> types;
        EXPECT_TRUE(HostBridge::parseVoidSignature(r.signature, types)) << r.name;
        // insert() reports false for a name already in the set, so a duplicate row fails here.
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(std::string(r.name).rfind("tj_", 0), 0u) << r.name;
    }
}

TEST_F(StatisTest, EachReportReachesTheHostWithItsArguments) {
    CGameStatis::tj_newPlayer2();
    CGameStatis::tj_newJQLevel("1-3");
    CGameStatis::tj_winJQLevel("1-3", 3, 41.5f, 1);
    CGameStatis::tj_winJQLevel("1-4", 2, -3.0f, 0); // a negative time goes out as 0
    CGameStatis::tj_lostJQLevel("2-1", 12.25f, 2);
    CGameStatis::tj_newWJLevel();
    CGameStatis::tj_endWjLevel(7);
    CGameStatis::tj_exitLevel(2, "0-0");
    CGameStatis::tj_getGem(GEM_SOURCE_SHARE, 2);
    CGameStatis::tj_lottery(1, 8);
    CGameStatis::tj_useGem(GEM_USE_REVIVE, 5); // sends nothing
    // Eleven calls give ten entries, because tj_useGem sends nothing. The times 41.5 and 12.25 are
    // exact in binary, so the float arguments equal these doubles without a tolerance.
    const std::vector<std::pair<std::string, ValueVector>> expected = {
        {"tj_newPlayer2", {}},
        {"tj_newJQLevel", {Value("1-3")}},
        {"tj_winJQLevel", {Value("1-3"), Value(3), Value(41.5), Value(1)}},
        {"tj_winJQLevel", {Value("1-4"), Value(2), Value(0.0), Value(0)}},
        {"tj_lostJQLevel", {Value("2-1"), Value(12.25), Value(2)}},
        {"tj_newWJLevel", {}},
        {"tj_endWjLevel", {Value(7)}},
        {"tj_exitLevel", {Value(2), Value("0-0")}},
        {"tj_getGem", {Value(6), Value(2)}},
        {"tj_lottery", {Value(1), Value(8)}},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(StatisTest, AMethodTheHostLacksIsSkipped) {
    // Only tj_getGem is registered again, so the other reports find no method on the host.
    HostBridge::getInstance()->unregisterClass(CGameStatis::kHostClass);
    HostBridge::getInstance()->registerStaticMethod(
        CGameStatis::kHostClass, "tj_getGem", "(II)V",
        [this](const ValueVector& a) { calls.emplace_back("gem", a); });
    CGameStatis::tj_newJQLevel("1-1");
    CGameStatis::tj_getGem(GEM_SOURCE_LOTTERY, 4);
    // The direct call tells the caller that nothing was reached; the report functions above just
    // go on.
    EXPECT_FALSE(CGameStatis::callHostMethod("reShare", "()V", {}));
    ASSERT_EQ(calls.size(), 1u);
    // The source comes first and the amount second.
    EXPECT_EQ(calls[0].second, (ValueVector{Value(3), Value(4)}));
    HostBridge::destroyInstance(); // no bridge at all: every report is skipped
    CGameStatis::tj_newWJLevel();
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
