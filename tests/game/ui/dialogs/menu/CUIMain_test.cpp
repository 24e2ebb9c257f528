// The main menu over a plain scene, driven as a player drives it: the panel stack, the level
// pages from the record, the choice the menu remembers, the start button, the roles panel's
// offers, the start items, the endless ranking, the requests other screens send (1030 - 1034)
// and the settings.
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CHostWindow.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/record/RecordKeys.h"
#include "game/ui/CUISystem.h"
#include "game/ui/dialogs/CUILackRes.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/ui/dialogs/CUIShop.h"
#include "game/ui/dialogs/CUIWinDialog.h"
#include "game/ui/dialogs/menu/CEndlessRankList.h"
#include "game/ui/dialogs/menu/CUIStart.h"

#include "engine/base/Director.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/MusicEngine.h"
#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using uitest::DialogFixture;

namespace {

// Base fixture of the menu tests. A test first writes the state it needs into record, then opens
// the menu, since the panel and level the menu starts on come from that state. Afterwards it
// compares the widgets with record, and events with the requests and notices the action sent.
class MenuTest : public DialogFixture {
protected:
    // The order matters: the base fixture and the game data must be there before the record is
    // fetched, and the listener goes in last, so what it logs starts with the running plain scene.
    // The tutorial is put at its finished step; the tutorial tests set another step afterwards,
    // before they open the menu.
    void SetUp() override {
        DialogFixture::SetUp();
        prepareGameData();
        CtGuide::getInstance()->setStep(CtGuide::kFinishedStep);
        record = CGameRecordDataMgr::getInstance();
        runPlainScene();
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            events.push_back(e.getEventCodeInt());
            return false;
        });
    }
    // The fullscreen test installs functions that capture its local variables by reference.
    // Uninstalling here, and not at the end of that test, also covers a test body left early by a
    // failed ASSERT, so the window functions do not outlive the variables they use.
    void TearDown() override {
        CHostWindow::uninstall();
        DialogFixture::TearDown();
    }
    /** The menu shown over the plain scene, after its first frame. */
    CUIMain* openMenu() {
        // The cast gives null when no dialog came or it is of another class, which is why many
        // tests assert the result before using it.
        auto* menu = dynamic_cast<CUIMain*>(CUISystem::getInstance()->showDialog(DT_MAIN));
        step();
        return menu;
    }
    // Names are not unique in the menu: the chapter pages and the endless page each hold a
    // Panel_lock, for example. To reach one of them, find the page first and search again under
    // it, as the level page tests do.
    vexa::Node* find(vexa::Node* under, const std::string& name) {
        return vexa::ui::Helper::seekNodeByName(under, name);
    }
    vexa::Node* find(CUIMain* menu, const std::string& name) { return find(menu->getRootNode(), name); }
    // Gives null both for a name the level table does not hold and for a level without a widget,
    // so a test should assert the tile before looking inside it.
    vexa::Node* levelTile(CUIMain* menu, const std::string& name) {
        const CUIMain::MENU_LEVEL* level = menu->findLevel(name);
        return level ? level->widget : nullptr;
    }
    /** Shown on screen: the node and every ancestor visible. */
    static bool shown(const vexa::Node* node) {
        // Climbs from the node to the root and stops at the first hidden one. A widget that is
        // itself visible inside a hidden panel therefore counts as not shown, where isVisible()
        // alone would say true.
        for (; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }
    std::string text(vexa::Node* node) {
        if (auto* t = dynamic_cast<vexa::ui::Text*>(node)) return t->getString();
        if (auto* b = dynamic_cast<vexa::ui::TextBMFont*>(node)) return b->getString();
        return "<none>";
    }
    // Writes the three amounts straight into the record under their keys, with no purchase
    // involved, so a test starts from exact numbers whatever the prepared data or an earlier step
    // left there.
    void setGoods(int gold, int gems, int power) {
        record->setIntegerForKey(recordkey::GOLD.key, gold);
        record->setIntegerForKey(recordkey::GEM.key, gems);
        record->setIntegerForKey(recordkey::POWER.key, power);
    }
    /** The number of the first level of chapter 1 whose file does not ship yet. */
    static int firstMissingLevel() {
        // Counts up from 1 while the map file exists: with 1-1 to 1-3 on disk and no 1-4 it
        // returns 4. Tests derive their "not there yet" level from this, so they go on working
        // when more levels are added to chapter 1.
        int n = 1;
        while (vexa::FileUtils::getInstance()->isFileExist("map/level_1-" + std::to_string(n) + ".gmap"))
            ++n;
        return n;
    }
    static std::string chapter1(int n) { return "1-" + std::to_string(n); }
    int count(int code) const { return static_cast<int>(std::count(events.begin(), events.end(), code)); }
    /** Steps until a loading scene runs (it builds its game scene soon after): the level it
     *  loads, or "" when none came within limit frames. */
    std::string waitForLoading(int limit) {
        // Looks before it steps, so a loading scene that already runs is found without a frame
        // passing. A limit of 2 looks now and once more after one step; the frame made by the last
        // step is not looked at.
        for (int i = 0; i < limit; ++i) {
            if (auto* loading = running<GameLoadingScene>()) return loading->getLevelPath();
            step();
        }
        return "";
    }
    /** The panels of the lack-of-resource dialogs on screen. */
    std::vector<std::string> lackPanels() {
        // Goes through the direct children of the UI root and picks the dialogs by their tag.
        // Panels are reported in the order gem, gold, power for each dialog, and two dialogs on
        // screen give two entries, so comparing with a single-entry vector also proves that one
        // dialog came up and not two.
        std::vector<std::string> panels;
        for (vexa::Node* child : CUISystem::getInstance()->getUIRoot()->getChildren())
            if (child->getTag() == DT_LACK_RES)
                for (const char* p : {CUILackRes::kGemPanel, CUILackRes::kGoldPanel, CUILackRes::kPowerPanel})
                    if (vexa::Node* n = find(child, p); n && n->isVisible()) panels.push_back(p);
        return panels;
    }

    CGameRecordDataMgr* record = nullptr;
    // Codes of the UEC_GAME events in the order they arrived. Tests clear it right before the
    // action they examine, so that count() covers that action alone.
    std::vector<int> events;
};

TEST_F(MenuTest, ThePanelStackPushesPopsAndShowsOnlyItsTop) {
    CUIMain* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getPanelStack(), std::vector<int>{CUIMain::SGT_JUQING});
    // The rows are one continuous run on the same menu, so each expected stack builds on the row
    // before it, and moving a row changes those that follow. Stacks are written bottom first with
    // the panels' numbers: 1 story pages, 2 endless tab, 3 roles, 4 endless panel. The story pages
    // and the endless tab replace each other wherever they lie: opening 2 on {2, 3, 1} drops the 1
    // and moves the 2 up, leaving {3, 2}.
    struct Step {
        const char* what;
        bool open;
        int panel;
        std::vector<int> stack;
    } steps[] = {
        {"the endless tab replaces the story pages", true, CUIMain::SGT_WUJIN_TAB, {2}},
        {"the endless panel goes on top", true, CUIMain::SGT_WUJIN, {2, 4}},
        {"the roles on top of it", true, CUIMain::SGT_ROLE, {2, 4, 3}},
        {"a panel opened again leaves its old place", true, CUIMain::SGT_WUJIN, {2, 3, 4}},
        {"closing a panel that is not on top does nothing", false, CUIMain::SGT_ROLE, {2, 3, 4}},
        {"closing the top pops it", false, CUIMain::SGT_WUJIN, {2, 3}},
        {"the story pages over the roles", true, CUIMain::SGT_JUQING, {2, 3, 1}},
        {"and the endless tab replaces them", true, CUIMain::SGT_WUJIN_TAB, {3, 2}},
        {"the top again only refreshes", true, CUIMain::SGT_WUJIN_TAB, {3, 2}},
        {"popping down to the roles", false, CUIMain::SGT_WUJIN_TAB, {3}},
        {"and to nothing", false, CUIMain::SGT_ROLE, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.open)
            menu->openGDia(s.panel);
        else
            menu->closeGBDia(s.panel);
        EXPECT_EQ(menu->getPanelStack(), s.stack);
        // An empty stack has no top panel, and the menu is expected to report that as type 0.
        const int top = s.stack.empty() ? 0 : s.stack.back();
        EXPECT_EQ(menu->getCurGType(), top);
        // With nothing open there is no top panel to compare with, so the visibility checks below
        // are skipped for the last row.
        if (top == 0) continue;
        for (const CUIMain::MENU_PANEL& p : CUIMain::kMenuPanels)
            if (p.widget) {
                // Entries of the panel table without a widget name are passed over by the
                // condition above. For the others shown() is used, so a panel also counts as
                // hidden when one of its parents is.
                EXPECT_EQ(shown(find(menu, p.widget)), p.type == top) << p.widget;
            }
        // The bottom bar gives way to the roles panel alone, while the tabs belong to the two
        // level pages and disappear under any other panel.
        EXPECT_EQ(shown(find(menu, "Panel_bottom")), top != CUIMain::SGT_ROLE);
        EXPECT_EQ(shown(find(menu, "Panel_tabs")),
                  top == CUIMain::SGT_JUQING || top == CUIMain::SGT_WUJIN_TAB);
    }
}

TEST_F(MenuTest, LevelPagesShowTheBestStarsLocksAndWhatCanBePlayed) {
    // The test adapts to the files on disk. If 1-4 is the first missing file, the newest level
    // becomes 1-4: it is open but has no map, so it shows the "soon" text, while 1-5 lies beyond
    // the newest and shows the lock. The assertion that follows keeps 1-3 a level that can be
    // played.
    const int missing = firstMissingLevel();
    ASSERT_GT(missing, 3) << "levels 1-1 to 1-3 ship";
    record->changeNewestLevelName(chapter1(missing));
    record->refreshLevelStarNum("1-1", 3);
    record->refreshLevelStarNum("1-2", 1);
    CUIMain* menu = openMenu();
    ASSERT_TRUE(menu);
    ASSERT_GE(menu->getLevels().size(), 40u) << "every level of the four chapters";
    struct Case {
        std::string level;
        int stars;
        bool playable; // the playable look
        bool locked;   // the lock mark
        bool soon;     // open but not there yet
    } cases[] = {
        {"1-1", 3, true, false, false},
        {"1-2", 1, true, false, false},
        {"1-3", 0, true, false, false},
        {chapter1(missing), 0, false, false, true},
        {chapter1(missing + 1), 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        vexa::Node* tile = levelTile(menu, c.level);
        ASSERT_TRUE(tile);
        // Star k is lit when the best result has at least k stars: a result of 1 lights star_1 and
        // leaves star_2 and star_3 dark.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(find(tile, "star_" + std::to_string(k))->isVisible(), c.stars >= k) << k;
        EXPECT_EQ(find(tile, "img_bg")->isVisible(), c.playable);
        EXPECT_EQ(find(tile, "Image_lockIcon")->isVisible(), c.locked);
        EXPECT_EQ(find(tile, "Text_soon")->isVisible(), c.soon);
    }
    // Chapter 2 needs 24 stars and is past the newest chapter: closed, saying what it needs.
    vexa::Node* page2 = find(menu, "Panel_bl2");
    EXPECT_TRUE(find(page2, "Panel_lock")->isVisible());
    // The lock text is looked up inside page 2's own lock panel, because the other pages have one
    // of the same name.
    EXPECT_EQ(text(find(find(page2, "Panel_lock"), "Text_needStarNum")), "24");
    EXPECT_FALSE(levelTile(menu, "2-1")->isVisible());
    EXPECT_FALSE(find(find(menu, "Panel_bl1"), "Panel_lock")->isVisible());
    EXPECT_TRUE(find(find(menu, "Panel_wujinTab"), "Panel_lock")->isVisible())
        << "endless opens with chapter 2";

    // Taps: a level that can be played is selected and remembered; others do nothing.
    step(15); // the scroll to the chosen level
    // Reading the played sounds also empties their list. Taking them here throws away what opening
    // the menu played, so the next check sees the sound of the tap and nothing else.
    takePlayedSounds();
    tap(levelTile(menu, "1-2"));
    EXPECT_EQ(menu->getSelectedLevel(), "1-2");
    EXPECT_EQ(record->getSelectMapName(), "1-2");
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"button.ogg"});
    tap(levelTile(menu, chapter1(missing)));
    EXPECT_EQ(menu->getSelectedLevel(), "1-2") << "not there yet";
    EXPECT_TRUE(takePlayedSounds().empty());
    // The mark is searched for under the tile and its parent is compared as well, which proves it
    // is a direct child of the tile and not of something deeper inside it.
    EXPECT_EQ(find(levelTile(menu, "1-2"), CUIMain::kChoiceArmature)->getParent(), levelTile(menu, "1-2"))
        << "the mark moved to the level";
}

TEST_F(MenuTest, AChapterOpensWhenItsStarsAreThereAndTheNewestLevelReachesIt) {
    record->changeNewestLevelName("2-1");
    // Eight levels with 3 stars each make 24, exactly what chapter 2 asks for, so this also pins
    // that reaching the number is enough. The newest level was set to 2-1 because the stars alone
    // do not open the chapter.
    for (int level = 1; level <= 8; ++level)
        record->refreshLevelStarNum("1-" + std::to_string(level), 3);
    CUIMain* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(find(find(menu, "Panel_bl2"), "Panel_lock")->isVisible()) << "24 stars";
    EXPECT_TRUE(levelTile(menu, "2-1")->isVisible());
    EXPECT_TRUE(find(find(menu, "Panel_bl3"), "Panel_lock")->isVisible());
    EXPECT_FALSE(find(find(menu, "Panel_wujinTab"), "Panel_lock")->isVisible());
}

TEST_F(MenuTest, TheLevelPagesAndTheWinDialogsNextLevelWalkTheSameLevels) {
    // A run started from the pages plays the table's file; its win dialog's "next level"
    // follows the files' "NextLevelPath". Where a file names a next level, it is the level the
    // pages list after it, so the two never disagree on what comes next.
    CUIMain* menu = openMenu();
    ASSERT_TRUE(menu);
    const std::vector<CUIMain::MENU_LEVEL>& levels = menu->getLevels();
    // Counts the links that were really compared. Without the check after the loop, the test would
    // pass without testing anything if no file named a next level.
    int linked = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A level without a map file has no content to read, so it takes no part in the
        // comparison, neither for its name nor for its link.
        if (!levels[i].ships) continue;
        SCOPED_TRACE(levels[i].name);
        const vexa::ValueMap file = vexa::FileUtils::getInstance()->getValueMapFromFile(levels[i].mapPath);
        EXPECT_EQ(vexa::valueForKey(file, "levelName").asString(), levels[i].name);
        const std::string next = vexa::valueForKey(file, "NextLevelPath").asString();
        if (next.empty()) continue;
        // Must come before levels[i + 1] is read below: for the last entry that index would lie
        // past the end of the table.
        ASSERT_LT(i + 1, levels.size()) << "the last level names a next one";
        EXPECT_EQ(next, levels[i + 1].mapPath);
        // Once it is open, the win dialog goes there.
        record->changeNewestLevelName(levels[i + 1].name);
        // The exact path is expected only of a next level that has its file and is no award level.
        // The record was just moved on to that level, because the win dialog's choice depends on
        // what is open.
        if (levels[i + 1].ships && !levels[i + 1].awardLevel) {
            EXPECT_EQ(CUIWinDialog::nextLevelToPlay(next), levels[i + 1].mapPath);
        }
        ++linked;
    }
    EXPECT_GT(linked, 0) << "chapter 1's first levels lead on to each other";
}

TEST_F(MenuTest, AStarredAwardLevelHasNoPlayableLookAndCannotBeStarted) {
    // An award level that ships, from a folder of this test.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hopla-menu-award";
    std::filesystem::create_directories(dir / "map");
    {
        // The award level is a copy of the 1-1 map under another name, with the award flag set. It
        // is written to a "map" subfolder because levels are looked up by the relative path
        // "map/level_1-7.gmap" below a search path.
        vexa::ValueMap level = vexa::FileUtils::getInstance()->getValueMapFromFile("map/level_1-1.gmap");
        level["levelName"] = vexa::Value("1-7");
        level["awardLevel"] = vexa::Value(true);
        ASSERT_TRUE(vexa::FileUtils::getInstance()->writeValueMapToFile(
            level, (dir / "map/level_1-7.gmap").string()));
    }
    // Added before the menu opens, so that the new file is there when the menu works out which
    // levels can be played. The newest level 1-9 then puts 1-7 among the open ones.
    vexa::FileUtils::getInstance()->addSearchPath(dir.string() + "/");
    record->changeNewestLevelName("1-9");
    CUIMain* menu = openMenu();
    ASSERT_TRUE(menu);
    vexa::Node* tile = levelTile(menu, "1-7");
    EXPECT_TRUE(find(tile, "img_bg")->isVisible()) << "not won yet: it can be played";
    EXPECT_TRUE(find(tile, "Image_awardLevel")->isVisible());
    record->refreshLevelStarNum("1-7", 2);
    // The stars were changed behind the menu's back, so it has to be told to set up its levels
    // again. The tile found earlier is used on after this call, so the test relies on initLevels()
    // updating the existing widgets and not replacing them.
    menu->initLevels();
    EXPECT_FALSE(find(tile, "img_bg")->isVisible());
    // Gives the menu a known selection first. Only then does "still 1-3" after the tap on the
    // award tile show that the tap was ignored.
    menu->selectMap("1-3", false);
    step(15);
    menu->selectMap(tile);
    EXPECT_EQ(menu->getSelectedLevel(), "1-3") << "a tap does nothing";
    // Selected by name (a task's go button), the start button still refuses it.
    menu->selectMap("1-7", true);
    // Selecting by name does accept the award level, unlike selecting by its tile. The refusal
    // below is therefore the start button's own check and not a side effect of the selection.
    ASSERT_EQ(menu->getSelectedLevel(), "1-7");
    menu->onClickStart();
    // 30 frames is more than the 20 within which a permitted level starts in the start button
    // test, so an empty result means a refusal and not a start that is still on its way.
    EXPECT_EQ(waitForLoading(30), "");
    std::filesystem::remove_all(dir);
}

TEST_F(MenuTest, TheMenuOpensOnTheChoiceItRemembersOrTheFurthestPlayableLevel) {
    const int missing = firstMissingLevel();
    // Each row sets the newest and the remembered level, opens a new menu and checks what it
    // picked. If 1-4 is the first missing file, the third row makes 1-6 the newest and expects
    // 1-3, the last one with a map. The remembered endless choice changes the panel on top but is
    // no level, so the selection falls back to the furthest playable one.
    struct Case {
        const char* what;
        std::string newest;
        std::string remembered;
        std::string selected;
        int top;
    } cases[] = {
        {"a fresh start", "1-1", "", "1-1", CUIMain::SGT_JUQING},
        {"the furthest open level", "1-3", "", "1-3", CUIMain::SGT_JUQING},
        {"levels that are not there yet are passed over", chapter1(missing + 2), "", chapter1(missing - 1),
         CUIMain::SGT_JUQING},
        {"the level chosen last", "1-3", "1-2", "1-2", CUIMain::SGT_JUQING},
        {"back from an endless run", "1-3", CUIMain::kEndlessChoice, "1-3", CUIMain::SGT_WUJIN_TAB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record->changeNewestLevelName(c.newest);
        record->changeSelectMapName(c.remembered);
        CUIMain* menu = openMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->getSelectedLevel(), c.selected);
        EXPECT_EQ(menu->getCurGType(), c.top);
        // The menu is put away and a frame passes before the next row, so that row's menu is
        // opened anew and reads the record again.
        menu->hide();
        step();
    }
}

TEST_F(MenuTest, TheStartButtonStartsTheSelectedLevelOnlyWithPower) {
    // Zero power makes the start fail, while gold and gems are there. The one lack panel expected
    // below must therefore be the power panel.
    setGoods(500, 8, 0);
    record->changeNewestLevelName("1-3");
    CUIMain* menu = openMenu();
    ASSERT_TRUE(menu);
    takePlayedSounds();
    tap(find(menu, "Button_start"));
    // Long enough for a permitted start to have reached the loading scene, so its absence means
    // that the start was refused.
    step(20);
    EXPECT_FALSE(running<GameLoadingScene>());
    EXPECT_EQ(lackPanels(), std::vector<std::string>{CUILackRes::kPowerPanel});
    EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"wrong.ogg", "popup.ogg"}));

    // One power is the exact price of a story level, so this pins the lower limit. The lack dialog
    // from the first half has not been closed, and the menu is driven through its methods here
    // instead of by taps.
    setGoods(500, 8, 1);
    menu->selectMap("1-2", false);
    menu->onClickStart();
    menu->onClickStart(); // a second tap while the button plays
    // Two calls and one sound: the second call is swallowed while the first press is still
    // playing.
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"start_2.ogg"});
    step(5);
    EXPECT_FALSE(running<GameLoadingScene>()) << "the press plays first";
    EXPECT_EQ(waitForLoading(15), "map/level_1-2.gmap") << "a story level starts with 1 power";
}

TEST_F(MenuTest, TheEndlessTabLeadsToTheEndlessPanelFromChapter2AndARunNeedsTwoPower) {
    record->changeNewestLevelName("1-9");
    CUIMain* menu = openMenu();
    ASSERT_TRUE(menu);
    menu->openGDia(CUIMain::SGT_WUJIN_TAB);
    // The same start button does two things in endless mode: on the tab it leads to the endless
    // panel, and on that panel it starts the run. While chapter 2 is closed, the first of these
    // does nothing.
    menu->onClickStart();
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_WUJIN_TAB) << "locked before chapter 2";
    menu->hide();
    step();

    record->changeNewestLevelName("2-1");
    // One power would start a story level but not an endless run, which costs 2. Going from the
    // tab to the panel asks for no power, so the shortage shows up at the second press.
    setGoods(500, 8, 1);
    menu = openMenu();
    menu->openGDia(CUIMain::SGT_WUJIN_TAB);
    menu->onClickStart();
    ASSERT_EQ(menu->getCurGType(), CUIMain::SGT_WUJIN);
    takePlayedSounds();
    menu->onClickStart();
    step(20);
    EXPECT_FALSE(running<GameLoadingScene>());
    EXPECT_EQ(lackPanels(), std::vector<std::string>{CUILackRes::kPowerPanel});

    setGoods(500, 8, 2);
    menu->onClickStart();
    // The endless map is not in the level table; its path comes from the configuration. Starting
    // it also stores the endless choice, which makes the next menu open on the endless tab.
    EXPECT_EQ(waitForLoading(20), vexa::Configuration::getInstance()->getValue("wujinMapPath").asString());
    EXPECT_EQ(record->getSelectMapName(), CUIMain::kEndlessChoice);
}

TEST_F(MenuTest, TheSettingsButtonIsTheWayBackFromTheEndlessPanel) {
    record->changeNewestLevelName("2-1");
    CUIMain* menu = openMenu();
    // The tab is opened first so that it lies below the endless panel. The back button pops the
    // top panel, and what appears is whatever lies under it.
    menu->openGDia(CUIMain::SGT_WUJIN_TAB);
    menu->openGDia(CUIMain::SGT_WUJIN);
    EXPECT_TRUE(find(find(menu, "Button_set"), "Image_back")->isVisible());
    takePlayedSounds();
    tap(find(menu, "Button_set"));
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_WUJIN_TAB);
    // The settings must stay shut: over the endless panel the button only goes back. The sound
    // tells the two uses apart as well, button.ogg here against setting.ogg when the settings
    // open.
    EXPECT_FALSE(menu->isSetPanelOpen());
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"button.ogg"});
}

// ---- roles -------------------------------------------------------------------------------------

class MenuRoleTest : public MenuTest {
protected:
    // Opens a new menu with the roles panel on the given role. Set goods, role levels and stars
    // before calling it, so that the panel's first look already reflects them.
    CUIMain* openRoles(int role) {
        CUIMain* menu = openMenu();
        menu->openRolePanel(role);
        step();
        return menu;
    }
    // One button whose use follows the state of the role: it unlocks, leads to a role's task, or
    // chooses an unlocked role. The role in play leaves it disabled.
    vexa::ui::Widget* choice(CUIMain* m) {
        return dynamic_cast<vexa::ui::Widget*>(find(m, "Button_role_choice"));
    }
    // For an unlocked role this button buys the next level. For a locked role with two offers it
    // carries the second one.
    vexa::ui::Widget* upgrade(CUIMain* m) {
        return dynamic_cast<vexa::ui::Widget*>(find(m, "Button_role_upgrade"));
    }
};

TEST_F(MenuRoleTest, UnlockingARoleThroughThePanelChangesTheRecordOnce) {
    // The amounts show exactly what is charged. Role 4 costs all of the 12000 gold, role 5 leaves
    // 1 of 81 gems, and role 2 by its second offer leaves 1000 of 9000 gold.
    struct Case {
        const char* what;
        int role;
        bool secondOffer; // on the upgrade button
        int gold, gems;
        int goldAfter, gemsAfter;
    } cases[] = {
        {"role 4 for 12000 gold", 4, false, 12000, 0, 0, 0},
        {"role 5 for 80 gems", 5, false, 0, 81, 0, 1},
        {"role 2 by its second offer, 8000 gold", 2, true, 9000, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setGoods(c.gold, c.gems, 10);
        CUIMain* menu = openRoles(c.role);
        EXPECT_TRUE(find(menu, "Panel_unlockInfo")->isVisible());
        vexa::ui::Widget* button = c.secondOffer ? upgrade(menu) : choice(menu);
        ASSERT_TRUE(shown(button));
        // Cleared after the panel is open and before the first tap, so the count below covers both
        // taps and shows that they unlocked the role once.
        events.clear();
        tap(button);
        tap(button); // again while the unlock plays
        // The record changes when the button's animation ends and not at the tap, so right after
        // two taps the role is still locked. The 30 frames that follow let the animation finish.
        EXPECT_EQ(record->getRoleLv(c.role), 0) << "the button plays first";
        step(30);
        EXPECT_EQ(record->getRoleLv(c.role), 1);
        EXPECT_EQ(record->getGoldNum(), c.goldAfter);
        EXPECT_EQ(record->getGemNum(), c.gemsAfter);
        EXPECT_EQ(count(UEV_GAME_ROLE_UNLOCKED), 1);
        EXPECT_FALSE(find(menu, "Panel_unlockInfo")->isVisible());
        EXPECT_TRUE(find(choice(menu), "img_xuanz")->isVisible()) << "now it can be chosen";
        menu->hide();
        step();
    }
}

TEST_F(MenuRoleTest, AnUnlockThatCannotBePaidNamesTheMissingResource) {
    // One short of each price: role 4 costs 12000 gold and role 5 costs 80 gems. The same amounts
    // serve both rounds because a refused unlock takes nothing, which the last two checks confirm.
    setGoods(11999, 79, 10);
    for (int role : {4, 5}) {
        CUIMain* menu = openRoles(role);
        tap(choice(menu));
        step(30);
        EXPECT_EQ(record->getRoleLv(role), 0);
        EXPECT_EQ(lackPanels(),
                  std::vector<std::string>{role == 4 ? CUILackRes::kGoldPanel : CUILackRes::kGemPanel});
        CUISystem::getInstance()->init(); // every dialog away
        step();
    }
    EXPECT_EQ(record->getGoldNum(), 11999);
    EXPECT_EQ(record->getGemNum(), 79);
}

TEST_F(MenuRoleTest, UpgradingChargesOnlyWhenTheLevelRisesAndTheTopLevelHasNoButton) {
    // 1300 gold pays for exactly two upgrades of role 1: 500 leaves 800, and the second takes
    // those 800. The third costs 1200 and finds nothing left.
    setGoods(1300, 0, 10);
    CUIMain* menu = openRoles(1);
    EXPECT_EQ(text(find(menu, "Text_bxjc")), "+5%") << "level 1: the base factor";
    EXPECT_EQ(text(find(upgrade(menu), "BitmapFontLabel_coinNum")), "500");
    takePlayedSounds();
    tap(upgrade(menu));
    // No frames are stepped between the tap and this check: unlike an unlock, an upgrade reaches
    // the record without waiting for an animation.
    EXPECT_EQ(record->getRoleLv(1), 2);
    EXPECT_EQ(record->getGoldNum(), 800);
    EXPECT_EQ(count(UEV_GAME_ROLE_UPGRADED), 1);
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"upgrade.ogg"});
    EXPECT_EQ(text(find(menu, "BitmapFontLabel_lvNum")), "2");
    EXPECT_EQ(text(find(menu, "Text_bxjc")), "+7%");
    EXPECT_EQ(text(find(menu, "Text_jbjc")), "+8%");
    EXPECT_EQ(text(find(menu, "Text_ct")), "8.5") << "magnet 8 s + 0.5 s a level";
    tap(upgrade(menu));
    EXPECT_EQ(record->getRoleLv(1), 3);
    tap(upgrade(menu));
    EXPECT_EQ(record->getRoleLv(1), 3) << "1200 gold needed, 0 left";
    EXPECT_EQ(lackPanels(), std::vector<std::string>{CUILackRes::kGoldPanel});

    // At the top level the button is gone, and an upgrade asked for anyway charges nothing.
    record->setIntegerForKey(recordkey::roleLv(1).c_str(), CUIMain::kMaxRoleLevel);
    setGoods(99999, 0, 10);
    // The level and the gold were written directly into the record, so the open panel still shows
    // level 3 until it is refreshed by hand.
    menu->refreshRoleInfo(1);
    EXPECT_FALSE(upgrade(menu)->isVisible());
    EXPECT_TRUE(find(menu, "Image_maxLevel")->isVisible());
    // With the button hidden the record is asked directly. Being refused at the top level is a
    // result of its own and not a lack of gold, since 99999 is plenty; the gold stays untouched.
    EXPECT_EQ(record->upgradeRole(1), PURCHASE_REFUSED);
    EXPECT_EQ(record->getGoldNum(), 99999);
    EXPECT_EQ(text(find(menu, "Text_wny")), "12.5") << "the suit's bar is full at level 10";
}

TEST_F(MenuRoleTest, ChoosingARoleAndItsSkin) {
    // Level 1 means unlocked. Writing it directly skips the purchase, so the panel opens with role
    // 4 ready to be chosen.
    record->setIntegerForKey(recordkey::roleLv(4).c_str(), 1);
    CUIMain* menu = openRoles(4);
    ASSERT_TRUE(choice(menu)->isEnabled());
    tap(choice(menu));
    EXPECT_EQ(record->getSelectPlayer(), 4);
    EXPECT_FALSE(choice(menu)->isEnabled()) << "the role in play";
    EXPECT_TRUE(find(menu, "Image_juesexz")->isVisible());
    EXPECT_FALSE(find(menu, "Button_skin")->isVisible()) << "role 4 has one skin";

    // Three steps back, from 4 over 3 and 2 to 1. Role 4 remains the one in play, so the choice
    // button is enabled again on role 1.
    tap(find(menu, "Button_pre"));
    tap(find(menu, "Button_pre"));
    tap(find(menu, "Button_pre"));
    ASSERT_EQ(menu->getShownRole(), 1);
    EXPECT_TRUE(choice(menu)->isEnabled());
    ASSERT_TRUE(find(menu, "Button_skin")->isVisible());
    tap(find(menu, "Button_skin"));
    EXPECT_EQ(record->getRoleSkinName(1), "skin_2");
    tap(find(menu, "Button_skin"));
    EXPECT_EQ(record->getRoleSkinName(1), "skin_1") << "round again, past \"default\"";
    // Going back from role 1 lands on 7, the last role, so the browsing is a ring.
    tap(find(menu, "Button_pre"));
    EXPECT_EQ(menu->getShownRole(), 7) << "browsing wraps round";
    // Opened again on another role, the panel shows that role's figure, not the last one's.
    menu->closeGBDia(CUIMain::SGT_ROLE);
    menu->openRolePanel(1);
    EXPECT_TRUE(find(menu, "Button_skin")->isVisible()) << "role 1's skins";
    menu->closeGBDia(CUIMain::SGT_ROLE);
    menu->openRolePanel(4);
    EXPECT_FALSE(find(menu, "Button_skin")->isVisible()) << "role 4's one skin";
}

TEST_F(MenuRoleTest, ARoleOfAGrowTaskLeadsToTheLevelThatWinsIt) {
    // With 1-1 at 3 stars and 1-2 and 1-3 open without stars, the first open level still short of
    // 3 stars is 1-2, and that is where the role's button should lead.
    record->changeNewestLevelName("1-3");
    record->refreshLevelStarNum("1-1", 3);
    CUIMain* menu = openRoles(3);
    EXPECT_TRUE(find(choice(menu), "img_jiesuo")->isVisible()) << "the unlock look";
    events.clear();
    tap(choice(menu));
    std::vector<int> requests;
    // Keeps the request codes between these two and drops other notices the tap may cause. The
    // order compared next is the order of sending: the tasks are closed before the level is
    // selected, although the closing request has the higher code.
    for (int code : events)
        if (code >= UEV_GAME_SELECT_LEVEL && code <= UEV_GAME_CLOSE_TASKS) requests.push_back(code);
    EXPECT_EQ(requests, (std::vector<int>{UEV_GAME_CLOSE_TASKS, UEV_GAME_SELECT_LEVEL}));
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_JUQING);
    EXPECT_EQ(menu->getSelectedLevel(), "1-2") << "the first level short of 3 stars";
    // The button led to the level and did nothing more; the role itself stays locked.
    EXPECT_EQ(record->getRoleLv(3), 0);
}

// ---- start items and the ranking ----------------------------------------------------------------

TEST_F(MenuTest, StartItemsAreBoughtAtTheShopsPriceThenChosenForTheNextRun) {
    record->changeNewestLevelName("2-1");
    setGoods(0, 1, 10);
    CUIMain* menu = openMenu();
    menu->openGDia(CUIMain::SGT_WUJIN);
    step();
    vexa::Node* row = find(find(menu, "Panel_selectItem"), "Panel_item_smjl");
    vexa::Node* button = find(row, "Button_item");
    takePlayedSounds();
    tap(button);
    EXPECT_EQ(record->getItemNum(GIT_RESURGENCE), 0);
    EXPECT_EQ(lackPanels(), std::vector<std::string>{CUILackRes::kGemPanel}) << "1 gem, 2 needed";
    // This puts away the menu along with the lack dialog. The menu, row and button pointers from
    // before must not be used again, so all three are looked up anew below.
    CUISystem::getInstance()->init();
    menu = openMenu();
    menu->openGDia(CUIMain::SGT_WUJIN);
    step();
    row = find(find(menu, "Panel_selectItem"), "Panel_item_smjl");
    button = find(row, "Button_item");

    // Exactly the price of 2 gems, so the purchase succeeds and leaves none.
    setGoods(0, 2, 10);
    events.clear();
    takePlayedSounds();
    tap(button);
    EXPECT_EQ(record->getItemNum(GIT_RESURGENCE), 1);
    EXPECT_EQ(record->getGemNum(), 0);
    EXPECT_EQ(count(UEV_GAME_RECORD_CHANGED), 1);
    // The first tap on an item not owned only buys it. Once one is owned, further taps switch the
    // choice on and off, so the three taps below end with the item chosen.
    EXPECT_FALSE(record->isSelectItem(GIT_RESURGENCE)) << "bought, not chosen yet";
    EXPECT_EQ(text(find(row, "Text_itemNum")), "1");
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"buy.ogg"});

    tap(button);
    EXPECT_TRUE(record->isSelectItem(GIT_RESURGENCE));
    EXPECT_TRUE(find(row, "Image_chosen")->isVisible());
    tap(button);
    EXPECT_FALSE(record->isSelectItem(GIT_RESURGENCE));
    tap(button);
    // The choice is the record's: it outlives the menu and reaches the run.
    menu->hide();
    runPlainScene();
    step();
    EXPECT_EQ(record->getSelectItems(), std::set<int>{GIT_RESURGENCE});
    // Choosing an item does not use it up: the count is still the one that was bought.
    EXPECT_EQ(record->getItemNum(GIT_RESURGENCE), 1);
}

TEST_F(MenuTest, TheRankingShowsTenRowsAroundTheBestScore) {
    // The record drew the ten rivals from the seeded engine at its first start.
    const std::vector<int> rivals = record->getRivalPortraits();
    ASSERT_EQ(rivals.size(), 10u);
    const vexa::ValueMap rankFile =
        vexa::FileUtils::getInstance()->getValueMapFromFile(CGameRecordDataMgr::kRankFile);
    // The player's best score is merged into the rivals' scores in falling order. 6000 fits
    // between 7500 and 5000 and gives rank 5, moving the rivals below it down one place. A best
    // score of 0 leaves the player at rank 10.
    struct Case {
        int best;
        int playerRank;
        std::vector<int> scores; // rank 1 first
    } cases[] = {
        {0, 10, {25000, 15000, 10000, 7500, 5000, 3500, 2000, 1000, 500, 0}},
        {6000, 5, {25000, 15000, 10000, 7500, 6000, 5000, 3500, 2000, 1000, 500}},
        {90000, 1, {90000, 25000, 15000, 10000, 7500, 5000, 3500, 2000, 1000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        const std::vector<ENDLESS_RANK_ROW> rows = CEndlessRankList::buildRows(rankFile, c.best, rivals);
        ASSERT_EQ(rows.size(), 10u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].score, c.scores[i]) << "rank " << i + 1;
            EXPECT_EQ(rows[i].isPlayer, static_cast<int>(i) + 1 == c.playerRank);
            // Portraits go with the position and not with a rival's score: row i takes rivals[i],
            // also below the player. The number at the player's own position stays unused, which
            // is why ten are kept for nine rivals.
            EXPECT_EQ(rows[i].portrait, rows[i].isPlayer
                                            ? CEndlessRankList::kPlayerPortrait
                                            : "ui/res/rank/npc_" + std::to_string(rivals[i]) + ".png");
            EXPECT_EQ(rows[i].title, "ui/res/rank/title_" + std::to_string(i + 1) + ".png");
            // Ranks 1 to 3 show no number; from index 3, which is rank 4, the number appears.
            EXPECT_EQ(rows[i].showsRankNo, i >= 3);
        }
    }
    // The panel shows them, cloned from its one row.
    record->refreshHigestScoreOfEndLess(6000);
    record->changeNewestLevelName("2-1");
    CUIMain* menu = openMenu();
    menu->openGDia(CUIMain::SGT_WUJIN);
    auto* list = dynamic_cast<vexa::ui::ListView*>(find(menu, "ListView_wujin"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getItems().size(), 10u);
    EXPECT_EQ(text(find(list->getItem(4), "Text_score")), "6000");
    EXPECT_TRUE(find(list->getItem(4), "Text_you")->isVisible());
    EXPECT_EQ(text(find(list->getItem(5), "Text_score")), "5000");
    EXPECT_EQ(text(find(list->getItem(6), "BitmapFontLabel_rankNo")), "7");
}

TEST_F(MenuTest, ARivalsPortraitPatternMayHoldOneIntegerOnly) {
    // The pattern comes from a data file and is filled in with one int, so it may hold exactly one
    // %d or %i, with a modest width, besides %% for a percent sign: %03i with 7 gives 007. Other
    // conversions would treat the int as a pointer or a wider type, * would ask for a second
    // argument, and a width of 999 is refused too.
    struct Case {
        const char* pattern;
        bool ok;
        const char* path;
    } cases[] = {
        {"ui/res/rank/npc_%d.png", true, "ui/res/rank/npc_7.png"},
        {"npc_%03i.png", true, "npc_007.png"},
        {"100%%_%d.png", true, "100%_7.png"},
        {"npc_%s.png", false, ""},
        {"npc_%d_%d.png", false, ""},
        {"npc_%n.png", false, ""},
        {"npc_%ld.png", false, ""},
        {"npc_%*d.png", false, ""},
        {"npc_%999d.png", false, ""},
        {"npc.png", false, ""},
        {"npc_%", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string path;
        EXPECT_EQ(CEndlessRankList::formatPortrait(c.pattern, 7, path), c.ok);
        if (c.ok) {
            EXPECT_EQ(path, c.path);
        }
    }
    vexa::ValueMap rankFile =
        vexa::FileUtils::getInstance()->getValueMapFromFile(CGameRecordDataMgr::kRankFile);
    // A refused pattern must not leave a rival without a picture: the rows are still built, and
    // each rival gets the default portrait instead.
    rankFile["npcImgPathFmtStr"] = vexa::Value("ui/res/rank/%s.png");
    for (const ENDLESS_RANK_ROW& row : CEndlessRankList::buildRows(rankFile, 0, record->getRivalPortraits()))
        if (!row.isPlayer) {
            EXPECT_EQ(row.portrait, CEndlessRankList::kDefaultRivalPortrait);
        }
}

// ---- requests from other screens, settings ----------------------------------------------------------

TEST_F(MenuTest, RequestsFromOtherScreensSelectWhatTheyName) {
    record->changeNewestLevelName("1-3");
    CUIMain* menu = openMenu();
    // Sends the event at once, without waiting for a frame, so the menu's reaction can be checked
    // on the next line. Requests that name nothing are sent with an empty value.
    auto post = [](int code, const vexa::Value& data = vexa::Value()) {
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
    };
    // The roles are put on top first, so the level request has to bring the story pages back as
    // well as change the selection.
    menu->openRolePanel(5);
    post(UEV_GAME_SELECT_LEVEL, vexa::Value("1-2"));
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_JUQING);
    EXPECT_EQ(menu->getSelectedLevel(), "1-2");
    post(UEV_GAME_SHOW_ENDLESS_TAB);
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_WUJIN_TAB);
    post(UEV_GAME_OPEN_ROLES);
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_ROLE);
    EXPECT_EQ(menu->getShownRole(), 1);
    // The value says which tab the shop opens on. The shop's close button later uncovers the
    // roles, which were the panel below it.
    post(UEV_GAME_RESOURCE_BUTTON, vexa::Value(static_cast<int>(CUIShop::TAB_POWER)));
    step();
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_SHOP);
    auto* shop = dynamic_cast<CUIShop*>(menu->getEmbeddedShop());
    ASSERT_TRUE(shop && shop->isShown());
    EXPECT_EQ(shop->getCurrentTab(), CUIShop::TAB_POWER);
    EXPECT_TRUE(shown(find(menu, "Panel_bottom"))) << "the bottom bar stays over the shop";
    {
        // ... and hides none of it: the shop's frame sits above the bar, inside the screen.
        step(12); // its opening animation
        vexa::Node* frame = find(shop->getRootNode(), "Panel_shop");
        vexa::Node* bar = find(menu, "Image_bottomBg");
        ASSERT_TRUE(frame && bar);
        // The shop's frame and the menu's bar have different parents, so their edges are turned
        // into world coordinates before they are compared. The half unit allowed at the top
        // absorbs rounding.
        const float frameBottom = frame->convertToWorldSpace(vexa::Vec2(0, 0)).y;
        const float frameTop = frame->convertToWorldSpace(vexa::Vec2(0, frame->getContentSize().height)).y;
        const float barTop = bar->convertToWorldSpace(vexa::Vec2(0, bar->getContentSize().height)).y;
        EXPECT_GE(frameBottom, barTop);
        EXPECT_LE(frameTop, vexa::Director::getInstance()->getVisibleSize().height + 0.5f);
    }
    // Its close button hides it, which pops its panel.
    tap(find(shop->getRootNode(), "Button_shop_close"));
    step();
    EXPECT_FALSE(shop->isShown());
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_ROLE);
    // The bottom bar's shop button opens it on its items.
    menu->closeGBDia(CUIMain::SGT_ROLE);
    tap(find(menu, "Button_shop"));
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_SHOP);
    // The shop was last on its power tab, so this shows that the bottom bar's button sets the tab
    // itself and does not keep the old one.
    EXPECT_EQ(shop->getCurrentTab(), CUIShop::TAB_ITEM);
    // Another panel puts the shop away without losing it.
    tap(find(menu, "Button_role"));
    step();
    EXPECT_FALSE(shop->isShown());
    // The shop is hidden but keeps its place in the stack. After the roles were closed the endless
    // tab was left alone; the shop went on top of it, and then the roles on top of the shop.
    EXPECT_EQ(menu->getPanelStack(),
              (std::vector<int>{CUIMain::SGT_WUJIN_TAB, CUIMain::SGT_SHOP, CUIMain::SGT_ROLE}));
}

TEST_F(MenuTest, TheSoundSwitchesApplyAtOnceAndAreStored) {
    CUIMain* menu = openMenu();
    takePlayedSounds();
    tap(find(menu, "Button_set"));
    ASSERT_TRUE(menu->isSetPanelOpen());
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"setting.ogg"});
    auto* music = dynamic_cast<vexa::ui::CheckBox*>(find(menu, "CheckBox_musicVolume"));
    ASSERT_TRUE(music && music->isSelected());
    vexa::Node* dot = find(music, "Image_dot");
    // The dot's position is a second sign of the switch's state, checked at rest here and again
    // after the slide.
    EXPECT_FLOAT_EQ(dot->getPosition().x, CUIMain::kDotOn);
    tap(music);
    EXPECT_FALSE(music->isSelected());
    // Volume and record change with the tap itself, before any frame is stepped; only the dot
    // needs time. The four frames below give its slide room to finish.
    EXPECT_FLOAT_EQ(vexa::MusicEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(record->getRMusicVolume(), 0.0f) << "stored at once";
    step(4);
    EXPECT_FLOAT_EQ(dot->getPosition().x, CUIMain::kDotOff) << "the dot slid over in 0.11 s";
    tap(music);
    EXPECT_FLOAT_EQ(vexa::MusicEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(record->getRMusicVolume(), 1.0f);
    auto* effects = dynamic_cast<vexa::ui::CheckBox*>(find(menu, "CheckBox_EffectsVolume"));
    tap(effects);
    EXPECT_FLOAT_EQ(record->getREffectVolume(), 0.0f);
    // The same button closes the settings again, unlike on the endless panel, where it goes back.
    tap(find(menu, "Button_set"));
    EXPECT_FALSE(menu->isSetPanelOpen());
    EXPECT_FALSE(find(menu, "Panel_set")->isVisible());
}

TEST_F(MenuTest, TheFullscreenSwitchAsksTheWindow) {
    bool fullscreen = false;
    std::vector<bool> asked;
    // The first function tells whether the window is fullscreen, the second is asked to change it.
    // Here the request is only written down and fullscreen stays false, so the test decides what
    // the window reports.
    CHostWindow::install({[&] { return fullscreen; }, [&](bool on) { asked.push_back(on); }});
    CUIMain* menu = openMenu();
    auto* box = dynamic_cast<vexa::ui::CheckBox*>(find(menu, "CheckBox_fullscreen"));
    ASSERT_TRUE(box);
    tap(find(menu, "Button_set"));
    EXPECT_FALSE(box->isSelected());
    tap(box);
    EXPECT_EQ(asked, std::vector<bool>{true});
    // F11 switched it back meanwhile: the switch shows the window as it is.
    tap(find(menu, "Button_set"));
    fullscreen = false;
    // Opening the settings again has to ask the window for its state. The box was switched on by
    // the tap, while the window reports false, so a box that merely kept its own state would fail
    // here.
    tap(find(menu, "Button_set"));
    EXPECT_FALSE(box->isSelected());
}

// ---- the tutorial ----------------------------------------------------------------------------------

TEST_F(MenuTest, TheTutorialsThirdStepPlaysLevel1_2FromTheStartButton) {
    record->changeNewestLevelName("1-2");
    // Overrides the finished step from SetUp, and has to come before the menu opens, because the
    // menu's opening is what brings up the guide.
    record->changeGuideStep(3);
    CUIMain* menu = openMenu();
    step(2);
    CUIGuide* guide = CtGuide::getInstance()->getShownGuide();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->getShowType(), 5);
    EXPECT_EQ(guide->getCanTouchBut(), find(menu, "Button_start")) << "the one button to touch";
    EXPECT_EQ(menu->getSelectedLevel(), "1-2");
    EXPECT_EQ(record->getSelectMapName(), "1-2");
    tap(find(menu, "Button_start"));
    // No goods are set in this test, so the start relies on the prepared record holding at least
    // the 1 power a story level needs.
    EXPECT_EQ(waitForLoading(20), "map/level_1-2.gmap");
}

TEST_F(MenuTest, TheTutorialsFourthStepLeadsThroughTheRolesPanel) {
    record->changeGuideStep(4);
    CUIMain* menu = openMenu();
    step(2);
    CtGuide* steps = CtGuide::getInstance();
    CUIGuide* guide = steps->getShownGuide();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->getShowType(), 4);
    // Any tap closes the greeting; the hand then points at each button in turn.
    tap(find(guide->getRootNode(), "Panel_di"));
    // The expected small step is the one reached while the hand points at that button. Tapping the
    // button moves the tutorial on, so the turns must run in this order: open the roles, upgrade,
    // close.
    struct Turn {
        const char* button; // the one the hand points at
        int smallStep;
    } turns[] = {{"Button_role", 2}, {"Button_role_upgrade", 3}, {"Button_role_close", 4}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.button);
        step(2);
        EXPECT_EQ(steps->getSmallStep(), t.smallStep);
        // Fetched anew in each turn, because the guide shown for the previous button need not be
        // the one on screen now. Type 0 is the pointing hand, against type 4 for the greeting.
        guide = steps->getShownGuide();
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->getShowType(), 0);
        vexa::Node* button = find(menu, t.button);
        EXPECT_EQ(guide->getCanTouchBut(), button);
        tap(button);
    }
    EXPECT_EQ(record->getRoleLv(1), 2) << "the upgrade was paid with the first 500 gold";
    EXPECT_EQ(menu->getCurGType(), CUIMain::SGT_JUQING);
    // Without a task dialog to finish in, the tutorial ends with the roles panel.
    if (!menu->getEmbeddedTask()) {
        step(2);
        EXPECT_EQ(steps->getStep(), CtGuide::kFinishedStep);
        EXPECT_FALSE(steps->getShownGuide());
    }
}

// ---- the plain level list ---------------------------------------------------------------------------

TEST_F(MenuTest, ThePlainLevelListHasARowALevelAndStartsTheOnesThatShip) {
    auto* list = dynamic_cast<CUIStart*>(CUISystem::getInstance()->showDialog(DT_START));
    ASSERT_TRUE(list);
    step();
    const std::vector<std::string>& rows = list->getRowLevels();
    // Rows run over all chapters in numeric order: 1-10 is at index 9, where sorting by text would
    // put it right after 1-1. 2-1 at index 13 means that chapter 1 has 13 levels.
    ASSERT_EQ(rows.size(), 43u);
    EXPECT_EQ(rows[0], "1-1");
    EXPECT_EQ(rows[9], "1-10") << "in level order";
    EXPECT_EQ(rows[13], "2-1");
    auto* view = dynamic_cast<vexa::ui::ListView*>(find(list->getRootNode(), "ListView_levels"));
    ASSERT_TRUE(view && view->getItems().size() == 43u);
    EXPECT_EQ(text(find(view->getItem(1), "Text_levelName")), "1-2");
    // A row index, not a level number: level 1-n is in row n - 1, so if 1-4 is the first missing
    // file this is row 3.
    const long missing = firstMissingLevel() - 1;
    EXPECT_FALSE(dynamic_cast<vexa::ui::Widget*>(find(view->getItem(missing), "button_start"))->isEnabled())
        << "a level that does not ship";
    // Goes around the disabled button on purpose: startRow() has to refuse a level without a file
    // by itself.
    list->startRow(static_cast<std::size_t>(missing));
    EXPECT_EQ(waitForLoading(2), "");
    tap(find(view->getItem(1), "button_start"));
    // A tap here loads within 3 frames, with no button animation to wait for as in the main menu.
    EXPECT_EQ(waitForLoading(3), "map/level_1-2.gmap");
}

} // namespace
