// A headless run leaves the player record in the data directory: an SQLite file whose values
// decipher with the record key, kept by the next run.
#include "game/app/RecordValueCodec.h"
#include "game/record/RecordKeys.h"

#include "support/TestSupport.h"

#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

testsupport::CommandResult runLevel(const testsupport::TempDir& dir, const std::string& seed) {
    return testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --frames 2 --seed " + seed +
                                   " --watch --level map/level_1-1.gmap --data-dir " + dir.file("data"));
}

/** The deciphered value under key in the record file ("" when absent). */
std::string stored(const testsupport::TempDir& dir, const std::string& key) {
    auto store = vexa::UserDefault::createAtPath(dir.file("data") + "/" + vexa::UserDefault::kFileName);
    EXPECT_TRUE(store && !store->isInMemory());
    return store ? decodeRecordValue(store->getStringForKey(key, ""), "") : "";
}

} // namespace

TEST(RecordRun, AHeadlessRunLeavesARecordThatTheNextRunKeeps) {
    testsupport::TempDir dir;
    auto r = runLevel(dir, "1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string file = dir.file("data") + "/" + vexa::UserDefault::kFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(testsupport::readFile(file).substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_FALSE(std::filesystem::exists(file + "-wal")) << "the store was not closed at exit";
    EXPECT_EQ(stored(dir, recordkey::FIRST_RUN.key), "1");
    EXPECT_EQ(stored(dir, recordkey::GOLD.key), "500");
    EXPECT_EQ(stored(dir, recordkey::POWER.key), "9"); // the first run took its power
    const std::string portraits = stored(dir, recordkey::RIVAL_PORTRAITS.key);
    EXPECT_EQ(std::count(portraits.begin(), portraits.end(), '#'), 9) << portraits;

    r = runLevel(dir, "2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stored(dir, recordkey::POWER.key), "8");
    EXPECT_EQ(stored(dir, recordkey::GOLD.key), "500");
    EXPECT_EQ(stored(dir, recordkey::RIVAL_PORTRAITS.key), portraits); // drawn once
}
