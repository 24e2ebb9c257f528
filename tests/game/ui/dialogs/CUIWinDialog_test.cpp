// The win dialog: the stars from the level's conditions, the record it writes (gold, best stars,
// the next level), the restart of an award level, and the next-level button's walk past award
// levels already starred, which ends at the menu for a chain that runs in a circle or into
// nothing.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/app/scenes/GameLoadingScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/ui/dialogs/CUIWinDialog.h"
#include "support/TestSupport.h"

#include "engine/io/FileUtils.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

using namespace uitest;
using vexa::Value;
using vexa::ValueVector;

namespace {

// Checks winning in three ways: countStars() is called on a world with chosen conditions,
// nextLevelToPlay() on small level files written to a temporary folder, and the whole dialog by
// lifting the player to a height that wins on the next frame. The written files can be found by
// bare name once useTestLevels() has added the folder to the search paths. Stars stay in the
// record when a level is run again, so within a test later runs build on earlier ones.
class WinTest : public RunDialogFixture {
protected:
    void SetUp() override {
        RunDialogFixture::SetUp();
        runLevel();
    }
    /** A level file in the test's folder (found through the search paths). */
    void level(const std::string& file, const std::string& name, bool award, const std::string& next) {
        // Award flag and next path are left out when false or empty, so an empty next ends the
        // chain there. The strings go in unescaped and must not contain characters special to XML.
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>levelName</key><string>" +
                            name + "</string>";
        if (award) plist += "<key>awardLevel</key><true/>";
        if (!next.empty()) plist += "<key>NextLevelPath</key><string>" + next + "</string>";
        plist += "</dict></plist>\n";
        testsupport::writeFile(dir.file(file), plist);
    }
    void useTestLevels() { vexa::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true); }

    testsupport::TempDir dir;
};

} // namespace

TEST_F(WinTest, TheStarsOfARun) {
    // The expected stars in numbers: of 60 s, 30 s left give 3, 20 s give 2 and 10 s give 1. Of 50
    // coins, 35 (70 %) give 2 and 29 (58 %) give 1. With a count of 20 and a maximum of 50 the
    // base is 50, so 45 coins (90 %) give 3.
    struct Case {
        const char* name;
        ValueVector conditions;
        float usedTime;
        int coins; // coins of kind 2 picked up
        int stars;
    } cases[] = {
        {"a 60 s limit won after 30 s",
         {condition("lost", {{"time", Value(60)}}), condition("win", {{"height", Value(100)}})},
         30,
         0,
         3},
        {"... after 40 s",
         {condition("lost", {{"time", Value(60)}}), condition("win", {{"height", Value(100)}})},
         40,
         0,
         2},
        {"... after 50 s",
         {condition("lost", {{"time", Value(60)}}), condition("win", {{"height", Value(100)}})},
         50,
         0,
         1},
        {"50 coins wanted, 35 taken",
         {condition("win", {{"height", Value(100)}}),
          condition("win", {{"oneCoinNum", Value(50)}, {"type", Value(2)}, {"op", Value(3)}})},
         10,
         35,
         2},
        {"... 29 taken",
         {condition("win", {{"height", Value(100)}}),
          condition("win", {{"oneCoinNum", Value(50)}, {"type", Value(2)}, {"op", Value(3)}})},
         10,
         29,
         1},
        {"... the larger of count and maximum counts",
         {condition("win", {{"height", Value(100)}}),
          condition("win", {{"oneCoinNum", Value(20)}, {"maxNum", Value(50)}, {"type", Value(2)}})},
         10,
         45,
         3},
        {"a height goal with a score goal: 3 whatever was collected",
         {condition("win", {{"height", Value(100)}}), condition("win", {{"scroe", Value(10000)}}),
          condition("win", {{"oneCoinNum", Value(50)}, {"type", Value(2)}})},
         10,
         0,
         3},
        {"a time to survive uses the collection",
         {condition("win", {{"time", Value(30)}}), condition("win", {{"coinNum", Value(10)}})},
         31,
         7,
         2},
        {"a height goal alone: 3", {condition("win", {{"height", Value(100)}})}, 100, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case, so that time and coins of the case before do not count; the
        // conditions are replaced after it, on the new world.
        runLevel();
        useConditions(c.conditions);
        world()->setThisGameUseTime(c.usedTime);
        for (int i = 0; i < c.coins; ++i) {
            world()->addCoinTypeCount(2);
            world()->addGoldCoin(3);
        }
        EXPECT_EQ(CUIWinDialog::countStars(world()), c.stars);
    }
}

TEST_F(WinTest, WinningWritesTheGoldTheBestStarsAndOpensTheNextLevel) {
    record()->changeNewestLevelName("1-1");
    // Given a value first, so that the win clearing it can be seen below.
    record()->changeSelectMapName("1-1");
    world()->changeManifestationScore(400);
    // Both amounts are read before the win, because the dialog adds the gold when it opens.
    const int gold = record()->getGoldNum();
    const int earned = player()->calculateGetGoldCoin();
    ASSERT_GT(earned, 0);
    // 20 of 120 s left is the same share as 10 of 60, hence 1 star.
    world()->setThisGameUseTime(100.0f); // of 120: 1 star
    player()->getRenderNode()->setPositionY(6000.0f);
    takePlayedSounds();
    step();
    ASSERT_EQ(world()->getGameState(), EGS_WON);
    ASSERT_TRUE(isOpen(DT_WIN));
    EXPECT_EQ(record()->getGoldNum(), gold + earned);
    EXPECT_EQ(record()->getLevelStarNum("1-1"), 1);
    EXPECT_EQ(record()->getNewestLevelName(), "1-2");
    EXPECT_EQ(record()->getSelectMapName(), "") << "the menu shows the new level";
    auto* score = dynamic_cast<vexa::ui::TextBMFont*>(find("lbl_scroe"));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->getString(), std::to_string(player()->getManifestationScore()));
    // Only the first sound is compared; others may follow it.
    EXPECT_EQ(takePlayedSounds().front(), "complete.ogg");

    // A better run keeps the better count; a worse one does not take it away.
    runLevel();
    // 110 of 120 s left: 3 stars replace the 1 stored before.
    world()->setThisGameUseTime(10.0f);
    player()->getRenderNode()->setPositionY(6000.0f);
    step();
    EXPECT_EQ(record()->getLevelStarNum("1-1"), 3);
    runLevel();
    // Only 10 s left would be worth 1 star, yet the stored 3 must stay.
    world()->setThisGameUseTime(110.0f);
    player()->getRenderNode()->setPositionY(6000.0f);
    step();
    EXPECT_EQ(record()->getLevelStarNum("1-1"), 3);
}

TEST_F(WinTest, TheNextLevelWalkSkipsStarredAwardLevelsAndEndsAtTheMenuForACircle) {
    level("t_award.gmap", "1-5", true, "t_plain.gmap");
    level("t_plain.gmap", "1-6", false, "");
    // The two loop files name each other. t_loop_a and t_dead_end share the name 1-7, so one star
    // entry marks both as done.
    level("t_loop_a.gmap", "1-7", true, "t_loop_b.gmap");
    level("t_loop_b.gmap", "1-8", true, "t_loop_a.gmap");
    level("t_dead_end.gmap", "1-7", true, "");
    level("t_locked.gmap", "2-3", false, "");
    useTestLevels();
    // Sets how far the player has come: the 1-x levels are within reach, 2-3 lies beyond and is
    // reported as not open.
    record()->changeNewestLevelName("1-8");
    for (const char* name : {"1-5", "1-7", "1-8"})
        record()->refreshLevelStarNum(name, 2);
    struct Case {
        const char* from;
        const char* played; // "" for the menu
        bool notOpen;
    } cases[] = {
        {"t_plain.gmap", "t_plain.gmap", false},
        {"t_award.gmap", "t_plain.gmap", false},
        {"t_loop_a.gmap", "", false},
        {"t_dead_end.gmap", "", false},
        {"t_missing.gmap", "", false},
        {"t_locked.gmap", "", true},
    };
    // From t_award.gmap the walk finds a starred award level and moves on to t_plain.gmap, which
    // is no award level and is played. From t_loop_a it goes to t_loop_b and back to t_loop_a,
    // where it has to stop instead of circling forever. The dead end and the missing file give ""
    // too, but without the not-open flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        bool notOpen = false;
        EXPECT_EQ(CUIWinDialog::nextLevelToPlay(c.from, &notOpen), c.played);
        EXPECT_EQ(notOpen, c.notOpen);
    }
    // An award level not yet starred is played.
    level("t_award_new.gmap", "1-4", true, "t_plain.gmap");
    // 1-4 has no stars in the record, so the walk stops at once and never gets to t_plain.gmap.
    EXPECT_EQ(CUIWinDialog::nextLevelToPlay("t_award_new.gmap"), "t_award_new.gmap");
}

TEST_F(WinTest, TheButtons) {
    record()->subPower(record()->getPower());
    world()->setThisGameUseTime(10.0f);
    player()->getRenderNode()->setPositionY(6000.0f);
    step();
    ASSERT_TRUE(isOpen(DT_WIN));
    // No power: neither the next level nor a restart.
    tap(find("Button_nextlevel"));
    step();
    EXPECT_TRUE(isOpen(DT_LACK_RES));
    EXPECT_TRUE(running<GameScene>());
    // The lack dialog is removed so that the next tap is meant for the win dialog alone.
    CUISystem::getInstance()->getUIRoot()->getChildByTag(DT_LACK_RES)->removeFromParent();
    record()->addPower(5);
    tap(find("Button_nextlevel"));
    step();
    auto* loading = running<GameLoadingScene>();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->getLevelPath(), "map/level_1-2.gmap");
}

TEST_F(WinTest, AnAwardLevelAlreadyStarredCannotBePlayedAgain) {
    // Level 1-1 made an award level.
    std::string text = vexa::FileUtils::getInstance()->getStringFromFile("map/level_1-1.gmap");
    const std::string key = "<key>levelName</key>";
    // Checked first, since replace() at npos would throw.
    ASSERT_NE(text.find(key), std::string::npos);
    // The new pair goes in front of the levelName key, which keeps key and value alternating in
    // the dict.
    text.replace(text.find(key), key.size(), "<key>awardLevel</key><true/>" + key);
    testsupport::writeFile(dir.file("t_award_level.gmap"), text);
    useTestLevels();
    runLevel("t_award_level.gmap");
    ASSERT_TRUE(world()->isAwardLevel());
    player()->getRenderNode()->setPositionY(6000.0f);
    step();
    ASSERT_TRUE(isOpen(DT_WIN));
    // The file still calls itself 1-1, so its stars are stored under that name.
    EXPECT_GT(record()->getLevelStarNum("1-1"), 0);
    auto* restart = dynamic_cast<vexa::ui::Widget*>(find("Button_restart"));
    ASSERT_TRUE(restart);
    EXPECT_FALSE(restart->isTouchEnabled()) << "the win starred it";
    EXPECT_FALSE(restart->isBright());
    // Its handler refuses as well.
    ASSERT_EQ(lastShown->getDlgType(), DT_WIN);
    // Called directly because a button with touch disabled would not pass a tap on. The type
    // asserted just above makes the cast valid.
    static_cast<CUIWinDialog*>(lastShown)->onRestart();
    step(2);
    EXPECT_TRUE(running<GameScene>());
}
