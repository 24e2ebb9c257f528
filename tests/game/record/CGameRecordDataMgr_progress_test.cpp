// Progress that needs no clock: best stars, the newest level, open levels, chapters opened by
// stars, award levels, and role unlocks and upgrades with their prices and limits.
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CEventMgr.h"
#include "game/app/CPlayerConData.h"
#include "game/app/CSingletonMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/record/RecordKeys.h"

#include "support/TestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Leaves the plist element open: whatever is appended has to close it, as kLevels does.
const char* kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

/** Three chapters: 1 (levels 1-1, 1-2, open from the start), 2 (2-1, 2-2; 4 stars), 3 (3-1;
 *  10 stars). */
const char* kLevels = R"(<array>
<dict><key>bLevelNumber</key><integer>1</integer><key>needStarNum</key><integer>0</integer><key>maps</key><dict>
  <key>1</key><dict><key>levelName</key><string>1-1</string></dict>
  <key>2</key><dict><key>levelName</key><string>1-2</string></dict></dict></dict>
<dict><key>bLevelNumber</key><integer>2</integer><key>needStarNum</key><integer>4</integer><key>maps</key><dict>
  <key>1</key><dict><key>levelName</key><string>2-1</string></dict>
  <key>2</key><dict><key>levelName</key><string>2-2</string></dict></dict></dict>
<dict><key>bLevelNumber</key><integer>3</integer><key>needStarNum</key><integer>10</integer><key>maps</key><dict>
  <key>1</key><dict><key>levelName</key><string>3-1</string></dict></dict></dict>
</array></plist>
)";

/** Roles: 1 everyone's (two upgrade prices only), 2 by a task or 8000 gold, 3 by a task or 60
 *  gems, 4 for 1200 gold, 5 for 80 gems, 6 not on offer, 7 with all nine upgrade prices. */
const char* kRoles = "playerType,buyPrice,unlockType,buyPrice2,unlockType2,upgradePrice\n"
                     "1,0,4,0,0,100#200\n"
                     "2,0,1,8000,2,500\n"
                     "3,0,1,60,3,500\n"
                     "4,1200,2,0,0,500#800\n"
                     "5,80,3,0,0,500\n"
                     "6,0,0,0,0,500\n"
                     "7,120,3,0,0,1#2#3#4#5#6#7#8#9\n";

// Runs the real record and role table against a temporary resource folder and an in-memory store.
// Tests write figures into the store by key, which skips the record's own rules and events, before
// they call the method under test.
class ProgressTest : public ::testing::Test {
protected:
    // The level file, the store and the role table are in place before the record is initialised,
    // since init works from the stored values. The listener comes after init, so a test's journal
    // starts empty.
    void SetUp() override {
        vexa::FileUtils::getInstance()->setResourceRoot(dir.path());
        testsupport::writeFile(dir.file(CGameRecordDataMgr::kLevelsFile), std::string(kPlistHead) + kLevels);
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        ASSERT_TRUE(CPlayerConData::getInstance()->initWithText(kRoles));
        record = CGameRecordDataMgr::getInstance();
        record->init();
        // Only role events and record changes are kept, so that tests can compare the whole
        // journal, order included, without other game events in it.
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            const int code = e.getEventCodeInt();
            if (code == UEV_GAME_ROLE_UNLOCKED || code == UEV_GAME_ROLE_UPGRADED ||
                code == UEV_GAME_RECORD_CHANGED)
                events.push_back({code, e.getEventData().asInt()});
            return false;
        });
    }
    // The singletons go first, while the store and the files still exist, and with them the
    // listener that holds the fixture's this.
    void TearDown() override {
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        vexa::FileUtils::destroyInstance();
        vexa::AutoreleasePool::getInstance().clear(); // the listeners made autoreleased, without frames
    }
    // Writes the level without an event and also downwards, which changeRoleLv refuses; the table
    // tests need this to reset a role between cases.
    void setRoleLv(int role, int level) { record->setIntegerForKey(recordkey::roleLv(role).c_str(), level); }

    testsupport::TempDir dir;
    CGameRecordDataMgr* record = nullptr;
    std::vector<std::pair<int, int>> events; // (code, data)
};

using Events = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(ProgressTest, StarsKeepTheBestFromZeroToThree) {
    struct Case {
        int stored, given, best;
    } cases[] = {{0, 5, 3}, {0, -1, 0}, {3, 2, 3}, {1, 3, 3}, {0, 1, 1}, {2, 2, 2}};
    for (const Case& c : cases) {
        // The stored figure is written directly because refreshLevelStarNum could not lower it for
        // the next case. A given 5 is cut to 3, a -1 leaves 0, and 2 over a stored 3 stays 3.
        record->setIntegerForKey(recordkey::levelStar("1-1").c_str(), c.stored);
        EXPECT_EQ(record->refreshLevelStarNum("1-1", c.given), c.best) << c.stored << " then " << c.given;
        EXPECT_EQ(record->getLevelStarNum("1-1"), c.best);
    }
}

TEST_F(ProgressTest, TheNewestLevelOnlyMovesForward) {
    struct Case {
        const char* newest;
        const char* offered;
        const char* after;
    } cases[] = {
        {"2-1", "1-5", "2-1"},   {"2-1", "2-3", "2-3"}, {"2-1", "", "2-1"},
        {"2-9", "2-10", "2-10"}, // by number, not by text
        {"2-10", "2-9", "2-10"}, {"2-1", "3-1", "3-1"}, {"2-1", "2-1", "2-1"},
    };
    for (const Case& c : cases) {
        // changeNewestLevelName sets the name without comparing, so a case may start lower than
        // the last one ended. The chapter decides before the level: 1-5 loses to 2-1 although 5 is
        // above 1. An empty name changes nothing.
        record->changeNewestLevelName(c.newest);
        EXPECT_EQ(record->refreshNewestLevelName(c.offered), c.after) << c.newest << " offered " << c.offered;
    }
}

TEST_F(ProgressTest, LevelsUpToTheNewestAreOpen) {
    record->changeNewestLevelName("2-3");
    // The names alone decide: 1-13 counts as open under 2-3 because its chapter is lower, though
    // the level table has no such level.
    struct Case {
        const char* level;
        bool open;
    } cases[] = {{"1-1", true}, {"1-13", true}, {"2-1", true}, {"2-3", true}, {"2-4", false}, {"3-1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(record->isOpenLevel(c.level), c.open) << c.level;
}

TEST_F(ProgressTest, StarsOfTheChapterAndThoseBeforeItOpenIt) {
    record->changeNewestLevelName("2-1");
    EXPECT_TRUE(record->isBLevelOpen(1));
    // The newest level is already in chapter 2, so only the stars can keep it shut: 3 here, then 1
    // from 2-1 makes the 4 needed.
    record->refreshLevelStarNum("1-1", 3);
    EXPECT_FALSE(record->isBLevelOpen(2)) << "3 of the 4 stars";
    record->refreshLevelStarNum("2-1", 1);
    EXPECT_TRUE(record->isBLevelOpen(2)) << "chapter 2's own stars count";
    EXPECT_EQ(record->getChaptersStarNum({1, 2}), 4);
    EXPECT_EQ(record->getChaptersStarNum({2}), 1);
    // 1-1 has 3 and 2-1 has 1; three more levels at 3 each make 13, past the 10 that chapter 3
    // asks for, so its refusal can only come from the newest level.
    for (const char* level : {"1-2", "2-2", "3-1"})
        record->refreshLevelStarNum(level, 3);
    EXPECT_FALSE(record->isBLevelOpen(3)) << "13 stars, but chapter 3 is beyond the newest level";
    record->changeNewestLevelName("3-1");
    EXPECT_TRUE(record->isBLevelOpen(3));
    record->changeNewestLevelName("9-1");
    EXPECT_TRUE(record->isBLevelOpen(7)) << "a chapter the table lacks needs no stars";
}

TEST_F(ProgressTest, AwardLevelsAreTheLevelFilesThatSaySo) {
    testsupport::writeFile(dir.file("award.gmap"),
                           std::string(kPlistHead) + "<dict><key>awardLevel</key><true/></dict></plist>\n");
    testsupport::writeFile(dir.file("plain.gmap"), std::string(kPlistHead) + "<dict></dict></plist>\n");
    // Says awardLevel true but never closes its dict and plist, so a search for the key's text
    // would accept it; a file that does not parse counts as no award level.
    testsupport::writeFile(dir.file("broken.gmap"), "<plist><dict><key>awardLevel</key><true/>");
    EXPECT_TRUE(record->isAwardLevel("award.gmap"));
    EXPECT_FALSE(record->isAwardLevel("plain.gmap"));
    EXPECT_FALSE(record->isAwardLevel("broken.gmap"));
    EXPECT_FALSE(record->isAwardLevel("missing.gmap"));
}

TEST_F(ProgressTest, RoleLevelsOnlyRiseAndStopAtTen) {
    struct Case {
        int from, to, result;
        // The exact journal expected: going from 0 to 1 is an unlock, the other rises are
        // upgrades, even 0 straight to 3, and a level that stays put posts nothing.
        Events posted;
    } cases[] = {
        {0, 1, 1, {{UEV_GAME_ROLE_UNLOCKED, 4}}},
        {1, 1, 1, {}},
        {3, 2, 3, {}},
        {3, 5, 5, {{UEV_GAME_ROLE_UPGRADED, 4}}},
        {9, 10, 10, {{UEV_GAME_ROLE_UPGRADED, 4}}},
        {10, 11, 10, {}},
        {8, 15, 10, {{UEV_GAME_ROLE_UPGRADED, 4}}}, // at most ten
        {0, 3, 3, {{UEV_GAME_ROLE_UPGRADED, 4}}},
    };
    for (const Case& c : cases) {
        setRoleLv(4, c.from);
        events.clear();
        EXPECT_EQ(record->changeRoleLv(4, c.to), c.result) << c.from << " to " << c.to;
        EXPECT_EQ(record->getRoleLv(4), c.result);
        EXPECT_EQ(events, c.posted) << c.from << " to " << c.to;
    }
    EXPECT_EQ(record->getRoleLv(1), 1) << "everyone's role, never stored";
    EXPECT_EQ(record->changeRoleLv(1, 1), 1);
}

TEST_F(ProgressTest, AnUnlockIsStoredBeforeItIsAnnounced) {
    setRoleLv(5, 1);
    int ownedSeen = 0;
    // Asks for the count from inside the event: an announcement made before the store was written
    // would see 2 owned roles, not 3. The lambda refers to a local, so it must not be called once
    // the test body has ended.
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_GAME_ROLE_UNLOCKED) ownedSeen = record->getOwnedRoleNum();
        return false;
    });
    record->changeRoleLv(3, 1);
    EXPECT_EQ(ownedSeen, 3) << "roles 1, 5 and the new one";
}

TEST_F(ProgressTest, UnlockingARoleByPrice) {
    struct Case {
        const char* name;
        // Offer 1 means buyPrice with unlockType, offer 2 the second pair. Role 3's second offer
        // costs 60 gems, so 61 leave 1. The refused cases hold plenty of gold and gems, so
        // shortage cannot be the reason.
        int role, offer, gold, gems;
        PURCHASE_RESULT result;
        int goldAfter, gemsAfter;
    } cases[] = {
        {"gold, one short", 4, 1, 1199, 0, PURCHASE_LACK_GOLD, 1199, 0},
        {"gold, exactly", 4, 1, 1200, 0, PURCHASE_DONE, 0, 0},
        {"gems, one short", 5, 1, 0, 79, PURCHASE_LACK_GEM, 0, 79},
        {"gems, exactly", 5, 1, 0, 80, PURCHASE_DONE, 0, 0},
        {"the task offer has no price", 2, 1, 99999, 999, PURCHASE_REFUSED, 99999, 999},
        {"the second offer in gold", 2, 2, 8000, 0, PURCHASE_DONE, 0, 0},
        {"the second offer in gems", 3, 2, 0, 61, PURCHASE_DONE, 0, 1},
        {"no offer", 6, 1, 99999, 999, PURCHASE_REFUSED, 99999, 999},
        {"no second offer", 4, 2, 99999, 999, PURCHASE_REFUSED, 99999, 999},
        {"no such offer", 4, 3, 99999, 999, PURCHASE_REFUSED, 99999, 999},
        {"no such role", 9, 1, 99999, 999, PURCHASE_REFUSED, 99999, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Role 4 is bought in one case and offered again in later ones, so ownership is taken back
        // each time.
        setRoleLv(c.role, 0);
        record->setIntegerForKey(recordkey::GOLD.key, c.gold);
        record->setIntegerForKey(recordkey::GEM.key, c.gems);
        events.clear();
        EXPECT_EQ(record->unlockRoleByPrice(c.role, c.offer), c.result);
        EXPECT_EQ(record->getGoldNum(), c.goldAfter);
        EXPECT_EQ(record->getGemNum(), c.gemsAfter);
        const bool done = c.result == PURCHASE_DONE;
        EXPECT_EQ(record->getRoleLv(c.role), done ? 1 : 0);
        EXPECT_EQ(events,
                  done ? (Events{{UEV_GAME_ROLE_UNLOCKED, c.role}, {UEV_GAME_RECORD_CHANGED, 0}}) : Events{});
    }
    // Level 2 and 5000 gold against a price of 1200: only ownership can refuse this.
    setRoleLv(4, 2);
    record->setIntegerForKey(recordkey::GOLD.key, 5000);
    EXPECT_EQ(record->unlockRoleByPrice(4, 1), PURCHASE_REFUSED) << "owned already";
    EXPECT_EQ(record->getGoldNum(), 5000);
}

TEST_F(ProgressTest, UpgradingARoleByItsPriceList) {
    struct Case {
        const char* name;
        int role, level, gold;
        // The price for leaving level n is the nth entry of the role's list: role 1 with 100#200
        // pays 200 at level 2 and has none at level 3. A price of 0 means that no upgrade is on
        // offer.
        int price;
        PURCHASE_RESULT result;
        int levelAfter, goldAfter;
    } cases[] = {
        {"one short", 1, 1, 99, 100, PURCHASE_LACK_GOLD, 1, 99},
        {"level 1 to 2", 1, 1, 100, 100, PURCHASE_DONE, 2, 0},
        {"level 2 to 3", 1, 2, 250, 200, PURCHASE_DONE, 3, 50},
        {"the list ends at level 3", 1, 3, 99999, 0, PURCHASE_REFUSED, 3, 99999},
        {"level 9 to 10", 7, 9, 9, 9, PURCHASE_DONE, 10, 0},
        {"no level 11", 7, 10, 99999, 0, PURCHASE_REFUSED, 10, 99999},
        {"not owned", 4, 0, 99999, 0, PURCHASE_REFUSED, 0, 99999},
        {"no such role", 9, 1, 99999, 0, PURCHASE_REFUSED, 1, 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRoleLv(c.role, c.level);
        record->setIntegerForKey(recordkey::GOLD.key, c.gold);
        // Asked before the upgrade, because a success moves the role on to the next entry: role 1
        // at level 1 costs 100 now and 200 afterwards.
        EXPECT_EQ(record->getRoleUpgradePrice(c.role), c.price);
        events.clear();
        EXPECT_EQ(record->upgradeRole(c.role), c.result);
        EXPECT_EQ(record->getRoleLv(c.role), c.levelAfter);
        EXPECT_EQ(record->getGoldNum(), c.goldAfter);
        if (c.result == PURCHASE_DONE) {
            EXPECT_EQ(events, (Events{{UEV_GAME_ROLE_UPGRADED, c.role}, {UEV_GAME_RECORD_CHANGED, 0}}));
        }
    }
}
