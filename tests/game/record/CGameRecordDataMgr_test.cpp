// The record store on a real SQLite file: first-run values, typed values across a restart of
// the store, the stored form, damaged values, clamped amounts, composite keys, the level table
// and the rival portraits; and a writer killed at random moments.
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CPlayerConData.h"
#include "game/app/CSingletonMgr.h"
#include "game/app/RecordValueCodec.h"
#include "game/record/RecordKeys.h"

#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include "engine/base/Base64.h"
#include "engine/base/Configuration.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

using vexa::UserDefault;

namespace {

const char* kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

/** A record store in a temporary file; restart() closes everything and opens it again, as a
 *  new start of the game would. */
class RecordStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexa::FileUtils::getInstance()->setResourceRoot(dir.path());
        open();
    }
    void TearDown() override {
        CSingletonMgr::destoryAllGlobalInstance();
        UserDefault::destroyInstance();
        vexa::FileUtils::destroyInstance();
    }
    void open() {
        UserDefault::setInstance(UserDefault::createAtPath(dir.file("record.sqlite")));
        ASSERT_FALSE(UserDefault::getInstance()->isInMemory());
        mgr = CGameRecordDataMgr::getInstance();
        ASSERT_NE(mgr, nullptr);
    }
    void restart() {
        CSingletonMgr::destoryAllGlobalInstance();
        UserDefault::destroyInstance();
        open();
    }
    /** The text the store itself holds under key ("" when absent). */
    static std::string raw(const std::string& key) {
        return UserDefault::getInstance()->getStringForKey(key, "");
    }
    void writeRes(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        testsupport::writeFile(dir.file(rel), text);
    }
    void writeRank(int maxNpcImg) {
        writeRes(CGameRecordDataMgr::kRankFile,
                 std::string(kPlistHead) + "<dict><key>maxNpcImg</key><integer>" + std::to_string(maxNpcImg) +
                     "</integer></dict></plist>\n");
    }

    testsupport::TempDir dir;
    CGameRecordDataMgr* mgr = nullptr;
};

} // namespace

TEST_F(RecordStoreTest, AFreshInstallGetsTheFirstRunValuesOnce) {
    // Before init every reader gives its table default.
    EXPECT_EQ(mgr->getGoldNum(), 0);
    EXPECT_EQ(mgr->getSelectPlayer(), 1);
    ASSERT_TRUE(mgr->init());
    EXPECT_EQ(mgr->getGoldNum(), 500);
    EXPECT_EQ(mgr->getGemNum(), 8);
    EXPECT_EQ(mgr->getPower(), 10);
    EXPECT_FALSE(mgr->isPowerRecovering());
    EXPECT_EQ(mgr->getSelectPlayer(), 1);
    EXPECT_EQ(mgr->getRoleLv(1), 1);
    for (int role = 2; role <= 7; ++role) {
        EXPECT_EQ(mgr->getRoleLv(role), 0) << role;
        EXPECT_NE(raw(recordkey::roleLv(role)), "") << "role " << role << " is written on the first run";
    }
    EXPECT_EQ(raw(recordkey::roleLv(1)), "") << "role 1 keeps its default";
    EXPECT_EQ(mgr->getNewestLevelName(), "1-1");
    EXPECT_EQ(mgr->getRMusicVolume(), 1.0f);
    EXPECT_EQ(mgr->getREffectVolume(), 1.0f);
    EXPECT_EQ(mgr->getGuideStep(), 1);
    EXPECT_EQ(mgr->getIntegerForKey(recordkey::FIRST_RUN.key, 0), 1);

    // A player who spent everything is not given the starting values again.
    mgr->subGold(500);
    mgr->subPower(10);
    mgr->changeSelectPlayer(3);
    restart();
    ASSERT_TRUE(mgr->init());
    EXPECT_EQ(mgr->getGoldNum(), 0);
    EXPECT_EQ(mgr->getPower(), 0);
    EXPECT_TRUE(mgr->isPowerRecovering());
    EXPECT_EQ(mgr->getGemNum(), 8);
    EXPECT_EQ(mgr->getSelectPlayer(), 3);
}

namespace {

/** A manager whose process "dies" after a number of writes: later writes are lost. */
class CDyingRecordMgr : public CGameRecordDataMgr {
public:
    explicit CDyingRecordMgr(int writesLeft) : _writesLeft(writesLeft) {}
    void setStringForKey(const char* key, const std::string& value) override {
        if (_writesLeft-- > 0) CGameRecordDataMgr::setStringForKey(key, value);
    }

private:
    int _writesLeft;
};

} // namespace

TEST_F(RecordStoreTest, AFirstStartKilledAtAnyWriteStillGivesTheFirstRunValues) {
    // The first run writes 11 values; a start killed after any of them leaves a record on
    // which the next start gives the full first-run values.
    for (int writes = 0; writes <= 11; ++writes) {
        SCOPED_TRACE(std::to_string(writes) + " writes");
        CSingletonMgr::destoryAllGlobalInstance();
        UserDefault::setInstance(UserDefault::createInMemory());
        auto* dying = new CDyingRecordMgr(writes);
        ASSERT_EQ(CGameRecordDataMgr::getInstance(), dying);
        dying->init();
        CSingletonMgr::destoryAllGlobalInstance();
        mgr = CGameRecordDataMgr::getInstance();
        mgr->init();
        EXPECT_EQ(mgr->getGoldNum(), 500);
        EXPECT_EQ(mgr->getGemNum(), 8);
        EXPECT_EQ(mgr->getPower(), 10);
        EXPECT_EQ(mgr->getRoleLv(7), 0);
    }
}

TEST_F(RecordStoreTest, EveryKindRoundTripsThroughTheFileAcrossARestart) {
    const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF, 0, 'x'};
    mgr->setBoolForKey("b_true", true);
    mgr->setBoolForKey("b_false", false);
    const int ints[] = {0, 1, -7, 500, INT_MAX, INT_MIN};
    for (int v : ints)
        mgr->setIntegerForKey(("i" + std::to_string(v)).c_str(), v);
    mgr->setFloatForKey("f", 0.25f);
    mgr->setFloatForKey("f_rounded", 0.1234567f);
    mgr->setDoubleForKey("d", -12345.5);
    mgr->setStringForKey("s", "1-13#goldCoin:100");
    mgr->setDataForKey("data", vexa::Data(bytes));
    mgr->setTimeForKey("t", 4102444800LL); // 2100-01-01, past 32 bits
    restart();

    EXPECT_TRUE(mgr->getBoolForKey("b_true", false));
    EXPECT_FALSE(mgr->getBoolForKey("b_false", true));
    for (int v : ints)
        EXPECT_EQ(mgr->getIntegerForKey(("i" + std::to_string(v)).c_str(), 42), v);
    EXPECT_EQ(mgr->getFloatForKey("f", 9.0f), 0.25f);
    EXPECT_EQ(mgr->getFloatForKey("f_rounded", 9.0f), 0.123457f); // six decimals
    EXPECT_EQ(mgr->getDoubleForKey("d", 9.0), -12345.5);
    EXPECT_EQ(mgr->getStringForKey("s", "dflt"), "1-13#goldCoin:100");
    EXPECT_EQ(mgr->getDataForKey("data", vexa::Data()).getVector(), bytes);
    EXPECT_EQ(mgr->getTimeForKey("t", 0), 4102444800LL);

    // The stored texts: enciphered Base64, never the value; deciphered, the text of its kind.
    struct Stored {
        const char* key;
        const char* text;
    } stored[] = {
        {"b_true", "true"}, {"b_false", "false"},   {"i500", "500"},     {"i-7", "-7"},
        {"f", "0.250000"},  {"d", "-12345.500000"}, {"t", "4102444800"},
    };
    for (const Stored& s : stored) {
        const std::string text = raw(s.key);
        std::vector<uint8_t> cipher;
        EXPECT_TRUE(vexa::base64Decode(text, cipher)) << s.key << ": " << text;
        EXPECT_EQ(text.find(s.text), std::string::npos) << s.key;
        EXPECT_EQ(decodeRecordValue(text, "?"), s.text) << s.key;
    }
    // Data is Base64'd before it is enciphered, so twice around the cipher.
    EXPECT_EQ(decodeRecordValue(raw("data"), "?"), vexa::base64Encode(bytes));

    // A value read as another kind reads its text: an integer as its decimal text.
    EXPECT_EQ(mgr->getStringForKey("i500", ""), "500");
    EXPECT_EQ(mgr->getIntegerForKey("f", 7), 0);
    EXPECT_EQ(mgr->getFloatForKey("i500", 0.0f), 500.0f);
}

TEST_F(RecordStoreTest, AbsentKeysGiveTheDefaultAndDamagedValuesTheEmptyValue) {
    EXPECT_EQ(mgr->getIntegerForKey("absent", 42), 42);
    EXPECT_EQ(mgr->getStringForKey("absent", "dflt"), "dflt");
    EXPECT_TRUE(mgr->getBoolForKey("absent", true));
    EXPECT_EQ(mgr->getDataForKey("absent", vexa::Data(std::vector<uint8_t>{7})).getVector(),
              std::vector<uint8_t>{7});
    // An empty string is stored as nothing: it reads back as the reader's default.
    mgr->setStringForKey("emptied", "");
    EXPECT_EQ(mgr->getStringForKey("emptied", "dflt"), "dflt");

    // Texts the store holds that are not the record's own: not Base64, Base64 of something that
    // is no ciphertext, a ciphertext under another key.
    const std::string damaged[] = {"not base64!", "AAAAAAAAAAA=", encodeRecordValue("500", "another key")};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        for (const char* key : {"int", "bool", "float", "string", "data"})
            ASSERT_TRUE(UserDefault::getInstance()->setStringForKey(key, text));
        EXPECT_EQ(mgr->getIntegerForKey("int", 42), 0);
        EXPECT_FALSE(mgr->getBoolForKey("bool", true));
        EXPECT_EQ(mgr->getFloatForKey("float", 1.0f), 0.0f);
        EXPECT_EQ(mgr->getStringForKey("string", "dflt"), "");
        EXPECT_TRUE(mgr->getDataForKey("data", vexa::Data(std::vector<uint8_t>{7})).isNull());
    }
    // So damaged gold reads as 0 and the game goes on.
    ASSERT_TRUE(UserDefault::getInstance()->setStringForKey(recordkey::GOLD.key, "garbage"));
    EXPECT_EQ(mgr->getGoldNum(), 0);
    EXPECT_EQ(mgr->addGold(30), 30);
}

TEST_F(RecordStoreTest, SubtractionsTakeTheAbsoluteValueAndStopAtZero) {
    struct Case {
        int have, take, left;
    } cases[] = {{100, 30, 70}, {100, -30, 70}, {100, 300, 0}, {100, -300, 0}, {5, INT_MIN, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.have) + " - " + std::to_string(c.take));
        mgr->setIntegerForKey(recordkey::GOLD.key, c.have);
        EXPECT_EQ(mgr->subGold(c.take), c.left);
        EXPECT_EQ(mgr->getGoldNum(), c.left);
        mgr->setIntegerForKey(recordkey::GEM.key, c.have);
        EXPECT_EQ(mgr->subGem(c.take), c.left);
        mgr->changeItemNum(2048, c.have);
        EXPECT_EQ(mgr->subItem(2048, c.take), c.left);
        EXPECT_EQ(mgr->getItemNum(2048), c.left);
        mgr->setIntegerForKey(recordkey::POWER.key, c.have);
        EXPECT_EQ(mgr->subPower(c.take), c.left);
    }
    // Additions add what they are given and saturate instead of wrapping.
    mgr->setIntegerForKey(recordkey::GOLD.key, 100);
    EXPECT_EQ(mgr->addGold(-30), 70);
    EXPECT_EQ(mgr->addGold(INT_MAX), INT_MAX);
    EXPECT_EQ(mgr->addItem(4096, 2), 2);
    EXPECT_EQ(mgr->addItem(4096, 3), 5);
    EXPECT_EQ(mgr->addLotteryLTime(1), 1);

    // Power recovery runs below the maximum and stops at it.
    mgr->setIntegerForKey(recordkey::POWER.key, 10);
    EXPECT_EQ(mgr->subPower(1), 9);
    EXPECT_TRUE(mgr->isPowerRecovering());
    EXPECT_EQ(mgr->addPower(1), 10);
    EXPECT_FALSE(mgr->isPowerRecovering());
    EXPECT_EQ(mgr->addPower(4), 14); // no upper bound here
}

TEST_F(RecordStoreTest, CompositeKeysAndTheRoleDefaults) {
    EXPECT_EQ(recordkey::roleLv(3), "sk_dakdjfa21-p-3");
    EXPECT_EQ(recordkey::itemStock(2048), "sk_aeafjfljd3__2048");
    EXPECT_EQ(recordkey::growTask(7), "sk_jafkldmfked__7");
    EXPECT_EQ(recordkey::dayTask(12), "sk_ioejijreq__12");
    EXPECT_EQ(recordkey::levelStar("1-1"), "1-1__starr");
    EXPECT_EQ(recordkey::roleSkin(2), "keyRoleSkinName_2");

    // Each named accessor writes its own key, enciphered.
    mgr->changeItemNum(2048, 3);
    mgr->changeGrowTaskRecord(7, "coin=3,getAward=0");
    mgr->changeDayTaskRecord(12, "wujin=1,getAward=1");
    mgr->setIntegerForKey(recordkey::levelStar("2-4").c_str(), 2);
    mgr->changeRoleSkinName(2, "skin_2");
    for (const std::string& key : {recordkey::itemStock(2048), recordkey::growTask(7), recordkey::dayTask(12),
                                   recordkey::levelStar("2-4"), recordkey::roleSkin(2)})
        EXPECT_NE(raw(key), "") << key;
    EXPECT_EQ(mgr->getItemNum(2048), 3);
    EXPECT_EQ(mgr->getItemNum(4096), 0);
    EXPECT_EQ(mgr->getGrowTaskRecord(7), "coin=3,getAward=0");
    EXPECT_EQ(mgr->getDayTaskRecord(12), "wujin=1,getAward=1");
    EXPECT_EQ(mgr->getGrowTaskRecord(12), "");
    EXPECT_EQ(mgr->getLevelStarNum("2-4"), 2);
    EXPECT_EQ(mgr->getLevelStarNum("1-1"), 0);
    EXPECT_EQ(mgr->getRoleSkinName(2), "skin_2");
    EXPECT_EQ(mgr->getRoleSkinName(5), "skin_1");

    // Role 1 is owned by default, others not; a role every player has counts as owned.
    EXPECT_EQ(mgr->getRoleLv(1), 1);
    EXPECT_EQ(mgr->getRoleLv(4), 0);
    ASSERT_TRUE(CPlayerConData::getInstance()->initWithText("playerType,unlockType\n1,4\n4,4\n5,2\n"));
    EXPECT_EQ(mgr->getRoleLv(4), 1);
    EXPECT_EQ(mgr->getRoleLv(5), 0);
    mgr->setIntegerForKey(recordkey::roleLv(4).c_str(), 6);
    EXPECT_EQ(mgr->getRoleLv(4), 6);

    // The newest level is stored enciphered and read back as a pair (level, chapter).
    mgr->changeNewestLevelName("2-4");
    EXPECT_NE(raw(recordkey::NEWEST_LEVEL.key), "2-4");
    EXPECT_EQ(mgr->getNewestLevelName(), "2-4");
    EXPECT_EQ(mgr->getNewestLevel(), std::make_pair(4, 2));
    mgr->changeNewestLevelName("x-");
    EXPECT_EQ(mgr->getNewestLevel(), std::make_pair(0, 0));

    // The endless best only rises.
    EXPECT_EQ(mgr->refreshHigestScoreOfEndLess(120), 120);
    EXPECT_EQ(mgr->refreshHigestScoreOfEndLess(80), 120);
    EXPECT_EQ(mgr->getHigestScoreOfEndless(), 120);

    mgr->changeAttendanceInfo("goldCoin:100#power:2#item:512:1");
    EXPECT_EQ(mgr->getAttendanceInfoVec(),
              (std::vector<std::string>{"goldCoin:100", "power:2", "item:512:1"}));
    mgr->changeAttendanceInfo("");
    EXPECT_TRUE(mgr->getAttendanceInfoVec().empty());
}

TEST_F(RecordStoreTest, TheMenuChoicesLiveInMemoryOnly) {
    mgr->changeSelectMapName("1-2");
    EXPECT_TRUE(mgr->switchSelectItem(512));
    EXPECT_TRUE(mgr->switchSelectItem(1024));
    EXPECT_FALSE(mgr->switchSelectItem(512));
    EXPECT_EQ(mgr->getSelectItems(), (std::set<int>{1024}));
    restart();
    EXPECT_EQ(mgr->getSelectMapName(), "");
    EXPECT_TRUE(mgr->getSelectItems().empty());
}

TEST_F(RecordStoreTest, TheLevelTableComesFromTheLevelsResource) {
    writeRes(CGameRecordDataMgr::kLevelsFile, std::string(kPlistHead) + R"(<array>
  <dict><key>bLevelNumber</key><integer>1</integer><key>needStarNum</key><integer>0</integer>
    <key>maps</key><dict><key>1</key><dict><key>levelName</key><string>1-1</string><key>awardLevel</key><false/></dict></dict></dict>
  <dict><key>bLevelNumber</key><integer>2</integer><key>needStarNum</key><integer>4</integer>
    <key>maps</key><dict><key>1</key><dict><key>levelName</key><string>2-1</string><key>awardLevel</key><true/></dict></dict></dict>
</array></plist>
)");
    ASSERT_TRUE(mgr->init());
    const vexa::ValueVector& table = mgr->getLevelTable();
    ASSERT_EQ(table.size(), 2u);
    const vexa::ValueMap& second = table[1].asValueMap();
    EXPECT_EQ(vexa::valueForKey(second, "bLevelNumber").asInt(), 2);
    EXPECT_EQ(vexa::valueForKey(second, "needStarNum").asInt(), 4);
    const vexa::ValueMap& level = vexa::valueForKey(second, "maps").asValueMap().at("1").asValueMap();
    EXPECT_EQ(vexa::valueForKey(level, "levelName").asString(), "2-1");
    EXPECT_TRUE(vexa::valueForKey(level, "awardLevel").asBool());

    // A damaged table reads as none: the game keeps running with no chapters.
    writeRes(CGameRecordDataMgr::kLevelsFile, "<plist><array><dict>");
    ASSERT_TRUE(mgr->init());
    EXPECT_TRUE(mgr->getLevelTable().empty());
    EXPECT_EQ(mgr->getGoldNum(), 500);
}

TEST_F(RecordStoreTest, TheShippedLevelTableListsFourChapters) {
    vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    ASSERT_TRUE(CGameRecordDataMgr::StaticInit());
    ASSERT_TRUE(mgr->init());
    const vexa::ValueVector& table = mgr->getLevelTable();
    ASSERT_EQ(table.size(), 4u);
    std::set<std::string> names;
    for (std::size_t c = 0; c < table.size(); ++c) {
        const vexa::ValueMap& chapter = table[c].asValueMap();
        EXPECT_EQ(vexa::valueForKey(chapter, "bLevelNumber").asInt(), static_cast<int>(c) + 1);
        for (const auto& [key, level] : vexa::valueForKey(chapter, "maps").asValueMap())
            names.insert(vexa::valueForKey(level.asValueMap(), "levelName").asString());
    }
    EXPECT_TRUE(names.count("1-1") && names.count("1-13") && names.count("4-10")) << names.size();
    // The shipped ranking offers a portrait for every row.
    const std::vector<int> portraits = mgr->getRivalPortraits();
    EXPECT_EQ(std::count(portraits.begin(), portraits.end(), 0), 0);
    vexa::Configuration::destroyInstance();
}

TEST_F(RecordStoreTest, RivalPortraitsAreDrawnOnceFromTheSeededEngine) {
    auto draw = [this](uint32_t seed, int maxNpcImg) {
        restart();
        UserDefault::getInstance()->deleteValueForKey(recordkey::RIVAL_PORTRAITS.key);
        writeRank(maxNpcImg);
        vexa::Random::getInstance().setSeed(seed);
        mgr->init();
        return mgr->getRivalPortraits();
    };
    const std::vector<int> first = draw(7, 30);
    EXPECT_EQ(draw(7, 30), first) << "the same seed draws the same portraits";
    EXPECT_NE(draw(8, 30), first);
    std::set<int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 10u);
    EXPECT_GE(*distinct.begin(), 1);
    EXPECT_LE(*distinct.rbegin(), 30);

    // Drawn once: a later start with another seed keeps them.
    const std::vector<int> kept = draw(9, 30);
    restart();
    vexa::Random::getInstance().setSeed(10);
    mgr->init();
    EXPECT_EQ(mgr->getRivalPortraits(), kept);

    // Fewer portraits than rows: each once, the other rows the default portrait (0).
    const std::vector<int> few = draw(7, 3);
    EXPECT_EQ(std::set<int>(few.begin(), few.begin() + 3), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(few.begin() + 3, few.end()), std::vector<int>(7, 0));

    // None at all (or no ranking file): nothing is stored, so a later start with portraits
    // draws them.
    EXPECT_EQ(draw(7, 0), std::vector<int>(10, 0));
    EXPECT_EQ(raw(recordkey::RIVAL_PORTRAITS.key), "");
    std::filesystem::remove(dir.file(CGameRecordDataMgr::kRankFile));
    restart();
    mgr->init();
    EXPECT_EQ(mgr->getRivalPortraits(), std::vector<int>(10, 0));
}

TEST_F(RecordStoreTest, TheHooksDoNothingAndTheSoundSwitchIsOn) {
    EXPECT_TRUE(CGameRecordDataMgr::__isSoundOpen);
    EXPECT_EQ(mgr->record(), mgr);
    EXPECT_EQ(mgr->_record(), mgr);
    EXPECT_EQ(mgr->loadRecord(), mgr);
    EXPECT_TRUE(mgr->isMXJ());
    EXPECT_FALSE(mgr->canGetMXJDayAward());
    mgr->setBoolForKey(recordkey::MXJ_AWARD_WAITING.key, true);
    EXPECT_TRUE(mgr->canGetMXJDayAward());
}

// A writer process killed at random moments while it writes through the record manager:
// afterwards every key deciphers to a value the writer wrote last or earlier, in step order.
TEST_F(RecordStoreTest, AKilledWriterLeavesEveryKeyAtAnOldOrNewValue) {
    constexpr int kKeys = 5;
    constexpr int kRounds = 6;
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> pauseMs(1, 30);
    auto keyName = [](int k) { return "kill_" + std::to_string(k); };
    UserDefault::destroyInstance(); // the child opens the file itself
    CSingletonMgr::destoryAllGlobalInstance();
    long long committed = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const long long start = committed + 1;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            UserDefault::setInstance(UserDefault::createAtPath(dir.file("record.sqlite")));
            CGameRecordDataMgr* writer = CGameRecordDataMgr::getInstance();
            if (!writer || UserDefault::getInstance()->isInMemory()) _exit(3);
            for (long long step = start;; ++step) {
                // Ready once a few writes are in, so even a slow, loaded machine gets past them
                // before the kill; the kill itself still lands at a random moment after.
                if (step == start + kKeys) (void)!write(ready[1], "r", 1);
                // Integers and strings by turns, so a key's text changes its length too.
                const std::string key = keyName(static_cast<int>(step % kKeys));
                if ((step / kKeys) % 2 == 0)
                    writer->setIntegerForKey(key.c_str(), static_cast<int>(step));
                else
                    writer->setStringForKey(key.c_str(), std::to_string(step) + "#step");
            }
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(pauseMs(random) * 1000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself: " << status;

        open();
        long long newest = 0;
        std::vector<long long> value(kKeys, 0);
        for (int k = 0; k < kKeys; ++k) {
            const std::string text = mgr->getStringForKey(keyName(k).c_str(), "0");
            value[k] = std::atoll(text.c_str());
            EXPECT_TRUE(text == std::to_string(value[k]) || text == std::to_string(value[k]) + "#step")
                << "key " << k << " holds '" << text << "'";
            newest = std::max(newest, value[k]);
        }
        ASSERT_GE(newest, committed); // nothing committed earlier went missing
        for (int k = 0; k < kKeys; ++k) {
            long long expected = newest - ((newest - k) % kKeys + kKeys) % kKeys;
            if (expected < 1) expected = 0;
            EXPECT_EQ(value[k], expected) << "key " << k << ", newest step " << newest;
        }
        committed = newest;
        CSingletonMgr::destoryAllGlobalInstance();
        UserDefault::destroyInstance();
    }
    EXPECT_GT(committed, kKeys * 2) << "the writer hardly wrote anything";
    open(); // for TearDown
}

// ---- the after-draw listener -------------------------------------------------------------

namespace {

class RecordTickTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        UserDefault::setInstance(UserDefault::createInMemory());
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        CSingletonMgr::destoryAllGlobalInstance();
        UserDefault::destroyInstance();
    }
};

} // namespace

TEST_F(RecordTickTest, TheListenerLivesAsLongAsTheManager) {
    CGameRecordDataMgr* mgr = CGameRecordDataMgr::getInstance();
    ASSERT_TRUE(mgr->init());
    ASSERT_TRUE(mgr->init()); // a second init replaces the listener, it does not add one
    step(3);
    // Destroyed while the director runs: later frames must not reach it (the sanitizers see a
    // call into a dead manager).
    CSingletonMgr::destoryAllGlobalInstance();
    step(3);
    // And destroyed after the director: nothing is taken out of a dead dispatcher.
    ASSERT_TRUE(CGameRecordDataMgr::getInstance()->init());
    vexa::Director::destroyInstance();
    CSingletonMgr::destoryAllGlobalInstance();
    director = vexa::Director::getInstance();
}
