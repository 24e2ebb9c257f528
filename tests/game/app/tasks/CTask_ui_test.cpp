// The task row: texts, the award pictures and amounts, which button shows in each state, the
// progress text, and what the claim and go buttons do when tapped.
#include "game/app/tasks/CTask.h"

#include "game/app/tasks/CTaskMgr.h"

#include "TaskFixture.h"

#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tasktest::TaskFixture;

namespace {

// Builds a row by hand from empty widgets and lets a task fill it through refreshUi, which works
// by widget name. The tests then read the same names back with text(), image() and state(). tap()
// sends a press and a release through the event dispatcher, so the button's own handler runs, and
// requests() returns the navigation events that followed. A row can be handed to one task after
// another, and each test starts with a new one.
class TaskRowTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        vexa::FileUtils::getInstance()->addSearchPath(HOPLA_RES_DIR); // the pictures the rows show
    }
    /** A row with every name a task fills, on the running scene. */
    vexa::Node* makeRow() {
        vexa::ui::Layout* row = vexa::ui::Layout::create();
        row->setContentSize(vexa::Size(600, 160));
        row->setPosition(vexa::Vec2(24, 400));
        for (const char* name :
             {"Text_taskName", "Text_taskDesc", "Text_awardNum", "Text_awardNum_2", "Text_jindu"}) {
            vexa::ui::Text* t = vexa::ui::Text::create("", "DejaVuSans", 20);
            t->setName(name);
            row->addChild(t);
        }
        for (const char* name : {"Image_taskIcon", "Image_award", "Image_award_2", "Image_received"}) {
            vexa::ui::ImageView* i = vexa::ui::ImageView::create();
            i->setName(name);
            row->addChild(i);
        }
        float x = 120;
        for (const char* name : {"Button_draw", "Button_go"}) {
            vexa::ui::Button* b = vexa::ui::Button::create();
            b->setName(name);
            // These buttons have no picture. Without this the size would follow the missing
            // picture and not the 120 x 88 set below, and tap() would have nothing to hit.
            b->ignoreContentAdaptWithSize(false);
            b->setContentSize(vexa::Size(120, 88));
            b->setPosition(vexa::Vec2(x, 60));
            row->addChild(b);
            // The buttons are 120 wide and 300 apart, so a tap on one cannot land on the other.
            x += 300;
        }
        scene->addChild(row);
        return row;
    }
    std::string text(vexa::Node* row, const char* name) {
        // Neither the lookup nor the cast is checked, here or in the next two helpers: a name must
        // be one that makeRow adds, and of the right widget type.
        return static_cast<vexa::ui::Text*>(vexa::ui::Helper::seekWidgetByName(row, name))->getString();
    }
    std::string image(vexa::Node* row, const char* name) {
        return static_cast<vexa::ui::ImageView*>(vexa::ui::Helper::seekWidgetByName(row, name))
            ->getTextureFile();
    }
    bool shown(vexa::Node* row, const char* name) {
        return vexa::ui::Helper::seekNodeByName(row, name)->isVisible();
    }
    /** "draw", "go" or "received": what the row offers. */
    std::string state(vexa::Node* row) {
        // The parts are joined, so two widgets shown at once give a text such as "drawgo", which
        // matches no expected state.
        std::string s;
        if (shown(row, "Button_draw")) s += "draw";
        if (shown(row, "Button_go")) s += "go";
        if (shown(row, "Image_received")) s += "received";
        return s;
    }
    void tap(vexa::Node* row, const char* button) {
        vexa::Node* b = vexa::ui::Helper::seekNodeByName(row, button);
        // The middle of the button: half of the 120 x 88 set in makeRow. A change of size there
        // has to be followed here.
        const vexa::Vec2 p = b->convertToWorldSpace(vexa::Vec2(60, 44));
        vexa::Touch* finger = vexa::Touch::create(0, p);
        // A frame runs between the press and the release, and the same touch has to live through
        // it; the release at the end balances this.
        finger->retain();
        vexa::EventTouch down(vexa::EventTouch::EventCode::BEGAN, {finger});
        director->getEventDispatcher()->dispatchEvent(&down);
        step();
        vexa::EventTouch up(vexa::EventTouch::EventCode::ENDED, {finger});
        director->getEventDispatcher()->dispatchEvent(&up);
        finger->release();
    }
    /** The navigation requests (1030 .. 1033) seen since the last call. */
    std::vector<int> requests() {
        std::vector<int> r;
        // Tests a range of codes, so it relies on the navigation events lying side by side; other
        // events, such as record changes, are passed over.
        for (const Seen& s : seen)
            if (s.code >= UEV_GAME_SELECT_LEVEL && s.code <= UEV_GAME_CLOSE_TASKS) r.push_back(s.code);
        seen.clear();
        return r;
    }
};

} // namespace

TEST_F(TaskRowTest, TheRowShowsTheTaskItsAwardsAndItsState) {
    startTasks();
    vexa::Node* row = makeRow();
    CTask* wins = taskOf(2);
    wins->refreshUi(row);
    EXPECT_EQ(text(row, "Text_taskName"), "task 2");
    EXPECT_EQ(text(row, "Text_taskDesc"), "what task 2 asks");
    EXPECT_EQ(image(row, "Image_taskIcon"), "ui/res/task/icon_win.png");
    EXPECT_EQ(image(row, "Image_award"), "ui/res/maint/coin.png");
    EXPECT_EQ(text(row, "Text_awardNum"), "100");
    EXPECT_TRUE(shown(row, "Image_award_2"));
    EXPECT_EQ(image(row, "Image_award_2"), "ui/res/maint/diamond.png");
    EXPECT_EQ(text(row, "Text_awardNum_2"), "2");
    EXPECT_EQ(text(row, "Text_jindu"), "0/2");
    EXPECT_EQ(state(row), "go");

    postGame(UEV_GAME_LEVEL_WON);
    postGame(UEV_GAME_LEVEL_WON);
    // The row is filled again by hand after the wins; following the tap further down no such call
    // is made.
    wins->refreshUi(row);
    EXPECT_EQ(text(row, "Text_jindu"), "2/2");
    EXPECT_EQ(state(row), "draw");

    seen.clear();
    tap(row, "Button_draw");
    // The tap pays the 100 coins on top of the starting 500, so the button leads to a real claim
    // and not just to a new look.
    EXPECT_EQ(record->getGoldNum(), 600);
    EXPECT_EQ(countOf(UEV_GAME_TASK_CLAIMED), 1);
    EXPECT_EQ(state(row), "received") << "the row refreshed itself";

    // One award: the second place is hidden. A role award shows the role's picture and name.
    CTask* stars = taskOf(1);
    // The same row is used again, so what task 2 left in the second award place has to be hidden.
    stars->refreshUi(row);
    EXPECT_FALSE(shown(row, "Image_award_2"));
    EXPECT_FALSE(shown(row, "Text_awardNum_2"));
    EXPECT_EQ(image(row, "Image_award"), "player/role_2/head.png");
    EXPECT_EQ(text(row, "Text_awardNum"), "Zip");
    EXPECT_EQ(text(row, "Text_jindu"), "0/4");
    taskOf(3)->refreshUi(row);
    EXPECT_EQ(image(row, "Image_award"), "ui/res/maint/HP.png");
    EXPECT_EQ(text(row, "Text_awardNum"), "3");
}

TEST_F(TaskRowTest, EachGoButtonClosesTheListAndLeadsToItsGoal) {
    startTasks();
    // Sets tasks 1 and 2 apart: with "1-1" at 3 stars, the first level below 3 is "1-2", while
    // task 2 still leads to "1-1".
    record->refreshLevelStarNum("1-1", 3);
    vexa::Node* row = makeRow();
    struct Case {
        int task;
        std::vector<int> posted; // the levels of 1030 are checked below
    } cases[] = {
        {1, {UEV_GAME_CLOSE_TASKS, UEV_GAME_SELECT_LEVEL}}, // the first level below 3 stars
        {2, {UEV_GAME_CLOSE_TASKS, UEV_GAME_SELECT_LEVEL}}, // "1-1"
        {3, {UEV_GAME_CLOSE_TASKS}},                        // plain coins: the list closes
        {4, {UEV_GAME_CLOSE_TASKS, UEV_GAME_SELECT_LEVEL}}, // the kind-7 coins: "1-13"
        {5, {UEV_GAME_CLOSE_TASKS, UEV_GAME_OPEN_ROLES}},
        {13, {UEV_GAME_CLOSE_TASKS, UEV_GAME_OPEN_ROLES}},
    };
    std::vector<std::string> levels;
    // The listener holds a reference to the local vector, so no such event may be posted once this
    // test's locals are gone.
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&levels](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_GAME_SELECT_LEVEL) levels.push_back(e.getEventData().asString());
        return false;
    });
    for (const Case& c : cases) {
        // Each task takes over the same row. A button still tied to the task before it would post
        // extra requests and fail the exact comparison below.
        taskOf(c.task)->refreshUi(row);
        ASSERT_EQ(state(row), "go") << c.task;
        // Discards whatever came before the tap, so the comparison sees this button's requests
        // alone.
        requests();
        tap(row, "Button_go");
        EXPECT_EQ(requests(), c.posted) << c.task;
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"1-2", "1-1", "1-13"}));

    // An hour task has no go button; outside its hours it offers nothing.
    jumpTo("2027-03-01T15:00:00");
    // Neither claimable nor claimed and with nowhere to go, the task shows none of the three
    // widgets.
    taskOf(12)->refreshUi(row);
    EXPECT_EQ(state(row), "");
    EXPECT_EQ(text(row, "Text_jindu"), "0/1");
}

TEST_F(TaskRowTest, AnUnlockTaskCountsTheRoleEveryoneHas) {
    startTasks();
    vexa::Node* row = makeRow();
    // With role 1 this makes a count of 2; the row shows one more on both sides, 2 + 1 of 3 + 1.
    record->changeRoleLv(3, 1);
    taskOf(5)->refreshUi(row);
    EXPECT_EQ(text(row, "Text_jindu"), "3/4") << "2 roles owned of 3, each one more";
}

TEST_F(TaskRowTest, ARowKeepsItsTaskAfterTheManagerLetItGo) {
    startTasks();
    vexa::Node* row = makeRow();
    // Filled while the hours are open, so the claim button is showing and tied to the task before
    // the manager goes.
    taskOf(12)->refreshUi(row);                // 12:00: claimable
    CSingletonMgr::destoryAllGlobalInstance(); // the tasks are gone with their manager
    // The singletons were all taken down, so the listener and the record are set up anew before
    // the tap; a claim would otherwise have no record to show up in.
    listen();
    startRecord();
    // Read from the new record, so the comparison measures the tap alone and not the restart.
    const int power = record->getPower();
    tap(row, "Button_draw"); // the row's button still works on its own task ...
    EXPECT_EQ(record->getPower(), power) << "... which gives nothing once retired";
    // No claim was written either, so the new session's task 12 is not marked as claimed by a row
    // left over from the old one.
    EXPECT_EQ(record->getDayTaskRecord(12), "");
}
