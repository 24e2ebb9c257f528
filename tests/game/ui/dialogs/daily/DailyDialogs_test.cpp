// The daily dialogs over a plain scene on a test clock (a loopback time server tells the
// frame-stepped wall clock, in UTC): the lottery's prize table and its free draw once per
// period, the sign-in sheet through a month and across a month boundary, the task list's claim
// and "go" buttons, the privilege's award pop-up, the notice, and the tutorial's steps through
// the sign-in sheet, the entry screen and the task list, with and without a server time.
#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CResMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/app/tasks/CTaskMgr.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/record/RecordKeys.h"
#include "game/ui/CUISystem.h"
#include "game/ui/dialogs/CUIEnter.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/ui/dialogs/daily/CUILottery.h"
#include "game/ui/dialogs/daily/CUIMXJ.h"
#include "game/ui/dialogs/daily/CUINotice.h"
#include "game/ui/dialogs/daily/CUIQiandao.h"
#include "game/ui/dialogs/daily/CUITask.h"

#include "support/LoopbackServer.h"

#include "engine/base/Configuration.h"
#include "engine/base/Random.h"
#include "engine/io/WallClock.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using testsupport::LoopbackServer;
using uitest::DialogFixture;

namespace {

/** Unix seconds of a UTC date and time. */
int64_t utc(int year, int month, int day, int hour, int minute = 0) {
    // Zeroed, so the seconds and the daylight-saving flag are 0 without being set.
    std::tm tm{};
    // The structure counts years from 1900 and months from 0: April 2024 is stored as 124 and 3.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // timegm reads the fields as UTC whatever the local zone is, so the constant built from it
    // before SetUp sets TZ is right as well.
    return static_cast<int64_t>(timegm(&tm));
}

// Each test calls start() after SetUp to choose the clock, the server and the guide's step. Tests
// that need a fresh game for each round call TearDown() and SetUp() themselves; the framework's
// own calls then frame the first and the last round, so the pairs stay balanced.
class DailyDialogsTest : public DialogFixture {
protected:
    void SetUp() override {
        // Remembers whether TZ was set at all, so TearDown can tell an unset zone from an empty
        // one. The text is copied, as the pointer from getenv may not survive the setenv below.
        if (const char* tz = std::getenv("TZ")) {
            _hadZone = true;
            _oldZone = tz;
        }
        setenv("TZ", "UTC0", 1);
        // Makes the C library take up the new zone. It comes before the base SetUp, so whatever
        // that starts already sees UTC days and months.
        tzset();
        DialogFixture::SetUp();
    }
    void TearDown() override {
        // The game goes down first, while the time server it may ask is still there; then the
        // server, then the zone.
        DialogFixture::TearDown();
        server.reset();
        if (_hadZone)
            setenv("TZ", _oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    /** The game data on a clock starting at `clock`, the time server answering it (or none),
     *  the guide at `guideStep`, a plain scene; with a server the time is known on return. */
    void start(int64_t clock, bool withServer, int guideStep = CtGuide::kFinishedStep) {
        // The clock is set before the record is created, so the game data starts on the test's
        // date and not on today's.
        vexa::WallClock::useFrameStepped(static_cast<double>(clock));
        CGameRecordDataMgr::StaticInit();
        if (withServer) {
            // Replies with the frame-stepped clock itself. Moving that clock therefore moves the
            // server's time too, and the two cannot drift apart.
            server = std::make_unique<LoopbackServer>([](int fd, const std::atomic<bool>&) {
                LoopbackServer::sendAll(
                    fd, LoopbackServer::reply(200, std::to_string(vexa::WallClock::nowSeconds())));
            });
            useTimeServer(server->url());
        } else {
            // Nothing listens on a closed port, so the request fails and the server time stays
            // unknown.
            useTimeServer("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/time");
        }
        CEventMgr::getInstance();
        record = CGameRecordDataMgr::getInstance();
        // Keeps a failing connection short, as tests without a server run into it.
        record->setTimeRequestConnectTimeout(0.25);
        CResMgr::getInstance()->init();
        CtGuide::getInstance()->setStep(guideStep);
        // Keeps the game events in the order they come, with the last chosen level and the last
        // claimed task. It is registered before the scene runs, so events from the first frames
        // are included.
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            seen.push_back(e.getEventCodeInt());
            if (e.getEventCodeInt() == UEV_GAME_SELECT_LEVEL) selectedLevel = e.getEventData().asString();
            if (e.getEventCodeInt() == UEV_GAME_TASK_CLAIMED) claimedTask = e.getEventData().asInt();
            return false;
        });
        runPlainScene();
        if (withServer) learnTime();
    }
    // Asking and stepping take turns because the answer arrives in a later frame. Up to 30 frames
    // are allowed; when the time is known already, the loop is skipped and two frames pass.
    void learnTime() {
        for (int i = 0; i < 30 && !record->isServerTimeKnown(); ++i) {
            record->getCurTime();
            step();
        }
        ASSERT_TRUE(record->isServerTimeKnown());
        step(2);
    }
    /** The clock moves on by seconds (over an hour: the server time is learnt again). */
    void jump(double seconds) {
        vexa::WallClock::advanceFrame(seconds);
        step(2);
        // After a short jump the time is still known and this merely lets two frames go by; after
        // a long one it asks the server again.
        learnTime();
    }
    // Shows the dialog and gives it two frames to settle. The result is null when the dialog is
    // missing or is not a T, so callers assert it before use.
    template <class T>
    T* open(int type) {
        auto* dialog = dynamic_cast<T*>(CUISystem::getInstance()->showDialog(type));
        step(2);
        return dialog;
    }
    // Searches beneath a given node, which tells apart children that share a name across rows,
    // segments or dialogs, such as Button_close. A null root gives null, so calls can be nested.
    static vexa::Node* node(vexa::Node* root, const char* name) {
        return root ? vexa::ui::Helper::seekNodeByName(root, name) : nullptr;
    }
    vexa::Node* in(CBaseUIDialog* d, const char* name) {
        return d ? d->getNodeChildRecursive(name) : nullptr;
    }
    static std::string text(vexa::Node* n) {
        auto* t = dynamic_cast<vexa::ui::Text*>(n);
        return t ? t->getString() : "<none>";
    }
    static std::string image(vexa::Node* n) {
        auto* i = dynamic_cast<vexa::ui::ImageView*>(n);
        return i ? i->getTextureFile() : "<none>";
    }
    // A missing node counts as not shown, so false alone does not tell whether the node is hidden
    // or absent.
    static bool shown(vexa::Node* n) { return n && n->isVisible(); }
    bool sawSound(const std::vector<std::string>& sounds, const char* name) {
        return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
    }
    CUIGuide* shownGuide() { return CtGuide::getInstance()->getShownGuide(); }

    // Null until start() has run; the record belongs to the game and not to the fixture.
    CGameRecordDataMgr* record = nullptr;
    // Owned here, so a test can reset it in the middle to make the server go away.
    std::unique_ptr<LoopbackServer> server;
    std::vector<int> seen;
    std::string selectedLevel;
    int claimedTask = 0;

private:
    bool _hadZone = false;
    std::string _oldZone;
};

const int64_t kApril10 = utc(2024, 4, 10, 12);

// ---- the lottery ---------------------------------------------------------------------------

TEST_F(DailyDialogsTest, EachDrawWinsTheFirstPrizeRowThatReachesIt) {
    // No server is needed: the prizes are looked up and given directly, without the dialog or its
    // wait.
    start(kApril10, false);
    struct Case {
        int r;
        int segment;
        int gold, gems, power, timeFreeze, endSprint;
        bool ownsRoles; // roles 5 and 7 owned before the draw
        int role7, role5;
    };
    // The draws sit on the edges between rows. 2000 still wins the first row's 3000 gold while
    // 2001 wins two items; 16100 gives 100 gems and 16101 a role, or 366 gems when that role is
    // already owned.
    const Case cases[] = {
        {1, 1, 3000, 0, 0, 0, 0, false, 0, 0},    {2000, 1, 3000, 0, 0, 0, 0, false, 0, 0},
        {2001, 2, 0, 0, 0, 1, 1, false, 0, 0},    {16000, 3, 0, 4, 0, 0, 0, false, 0, 0},
        {16100, 4, 0, 100, 0, 0, 0, false, 0, 0}, {16101, 5, 0, 0, 0, 0, 0, false, 1, 0},
        {16101, 5, 0, 366, 0, 0, 0, true, 1, 1},  {16111, 6, 0, 0, 0, 0, 0, false, 0, 1},
        {16310, 6, 0, 60, 0, 0, 0, true, 1, 1},   {16311, 7, 1000, 0, 0, 0, 0, false, 0, 0},
        {29310, 8, 0, 0, 6, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r = " + std::to_string(c.r) + (c.ownsRoles ? ", roles owned" : ""));
        // The roles' levels through the record's own rule (a fresh record owns neither).
        if (c.ownsRoles) {
            record->changeRoleLv(5, 1);
            record->changeRoleLv(7, 1);
        }
        // The record is shared by the rows and keeps growing, so each row is judged by the
        // difference from the amounts just before its prize.
        const int gold = record->getGoldNum(), gems = record->getGemNum(), power = record->getPower();
        const int tf = record->getItemNum(GIT_TIMEFREEZE), es = record->getItemNum(GIT_END_SPRINT);
        const int had7 = record->getRoleLv(7), had5 = record->getRoleLv(5);
        const LOTTERY_PRIZE& prize = CUILottery::prizeFor(c.r);
        EXPECT_EQ(prize.segment, c.segment);
        prize.give();
        EXPECT_EQ(record->getGoldNum() - gold, c.gold);
        EXPECT_EQ(record->getGemNum() - gems, c.gems);
        EXPECT_EQ(record->getPower() - power, c.power);
        EXPECT_EQ(record->getItemNum(GIT_TIMEFREEZE) - tf, c.timeFreeze);
        EXPECT_EQ(record->getItemNum(GIT_END_SPRINT) - es, c.endSprint);
        // Levels are compared for rows where the roles were not owned; with the roles owned the
        // row's gems are what tells the prize.
        if (!c.ownsRoles) {
            EXPECT_EQ(record->getRoleLv(7) - had7, c.role7);
            EXPECT_EQ(record->getRoleLv(5) - had5, c.role5);
        }
        if (c.ownsRoles) break; // the roles stay owned for the rest of the record
    }
}

// The wait is rounded up to whole seconds and split: 3723.4 becomes 3724, which is 1 h, 2 min and
// 4 s. Leading parts that are zero are dropped (300 is "5:0"), later ones stay (14400 is "4:0:0"),
// and 0 itself is "0".
TEST_F(DailyDialogsTest, TheCountdownShowsHoursMinutesAndSecondsWithoutLeadingZeros) {
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {{3723.4, "1:2:4"}, {300, "5:0"},     {42, "42"}, {41.2, "42"},
                 {0.2, "1"},        {14400, "4:0:0"}, {0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(CUILottery::formatWait(c.seconds), c.shown) << c.seconds;
}

// Follows one free draw from the badge through the spin to the rest position, then the wait until
// the next. It needs the server, since without a known time the draw is refused.
TEST_F(DailyDialogsTest, TheFreeDrawComesOncePerPeriodAndSpinsDownOntoItsPrize) {
    start(kApril10, true);
    // A fixed seed makes the draw repeatable. The segment won is still read from the dialog below
    // and not assumed.
    vexa::Random::getInstance().setSeed(35);
    ASSERT_EQ(record->getLotteryLTime(), 1) << "a fresh record gets its first free draw at once";
    auto* lottery = open<CUILottery>(DT_LOTTERY);
    ASSERT_TRUE(lottery);
    EXPECT_TRUE(shown(in(lottery, "Image_free")));
    EXPECT_FALSE(shown(in(lottery, "Text_time")));
    // A negative rest means that no wait is running, which goes with the badge being shown and the
    // time hidden.
    EXPECT_LT(lottery->getRemaining(), 0);

    const int gold = record->getGoldNum(), gems = record->getGemNum(), power = record->getPower();
    takePlayedSounds();
    tap(in(lottery, "Button_go"));
    ASSERT_TRUE(lottery->isTurning());
    EXPECT_EQ(record->getLotteryLTime(), 0);
    EXPECT_TRUE(shown(in(lottery, "Text_time")));
    EXPECT_EQ(text(in(lottery, "Text_time")), "4:0:0");
    const int segment = lottery->getLastSegment();
    // The three gains in one sum serve as a mark for the second tap: if that tap drew again, this
    // sum or the segment would be likely to change.
    const int goods = record->getGoldNum() - gold + record->getGemNum() - gems + record->getPower() - power;
    // Tapping while the wheel turns does nothing.
    tap(in(lottery, "Button_go"));
    // Covers both taps, so a count of one shows that the second did not start the wheel again.
    std::vector<std::string> sounds = takePlayedSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "turntable.ogg"), 1);
    EXPECT_EQ(lottery->getLastSegment(), segment);
    EXPECT_EQ(record->getGoldNum() - gold + record->getGemNum() - gems + record->getPower() - power, goods);

    int frames = 0;
    // The limit of 600 frames, 20 seconds, keeps a wheel that does not stop from hanging the test.
    while (lottery->isTurning() && frames < 600) {
        step();
        ++frames;
    }
    ASSERT_FALSE(lottery->isTurning());
    EXPECT_GT(frames, 30 * 6) << "at least five fast and three slow turns and the slow-down";
    const LOTTERY_PRIZE* prize = nullptr;
    // Finds the table row of the segment the dialog reported, so that its angle and picture can be
    // compared with what the wheel shows.
    for (const LOTTERY_PRIZE& p : CUILottery::prizeTable())
        if (p.segment == segment) prize = &p;
    ASSERT_TRUE(prize);
    // The wheel has made several whole turns, so both angles are reduced to one turn first. For
    // example, a rotation of 2925 and a stop angle of 405 both come down to 45.
    const float rest = std::fmod(lottery->getWheel()->getRotation(), 360.0f);
    EXPECT_NEAR(std::fmod(prize->stopAngle, 360.0f), rest, 0.5f) << "the segment stops under the pointer";
    EXPECT_TRUE(shown(in(lottery, "Image_prize")));
    EXPECT_EQ(image(in(lottery, "Image_prize")), prize->image);
    EXPECT_TRUE(sawSound(takePlayedSounds(), "award_1_1.ogg"));

    // No second free draw within the period.
    tap(in(lottery, "Button_go"));
    EXPECT_FALSE(lottery->isTurning());
    EXPECT_EQ(lottery->getLastSegment(), segment);

    // The wait counts down and, once over, the next free draw comes.
    const int wait = vexa::Configuration::getInstance()->getValue("mxjLotteryCDTime").asInt();
    // Stops 100 seconds before the end. With the 4:0:0 shown above, that is 14300 of 14400
    // seconds, and no draw may have come yet.
    jump(wait - 100);
    EXPECT_EQ(record->getLotteryLTime(), 0);
    // Has the dialog work out its rest again from the new time. The check allows less than 100, as
    // the frames stepped meanwhile also count.
    lottery->refreshUI();
    EXPECT_LE(lottery->getRemaining(), 100);
    // One second more than was left, so the period is over however the frames fell.
    jump(101);
    step(2);
    EXPECT_EQ(record->getLotteryLTime(), 1);
    // One event belongs to the first free draw and one to its return; more are allowed, as this
    // does not fix how often it is announced.
    EXPECT_TRUE(std::count(seen.begin(), seen.end(), UEV_GAME_FREE_LOTTERY) >= 2);
    EXPECT_TRUE(shown(in(lottery, "Image_free"))) << "the free badge is back";
    tap(in(lottery, "Button_go"));
    EXPECT_TRUE(lottery->isTurning());
}

// A draw is added by hand, so the refusal comes from the unknown time and not from an empty count.
// The draw must stay in the record, and a last segment of 0 means that nothing was drawn.
TEST_F(DailyDialogsTest, WithoutAServerTimeTheFreeDrawCannotBeUsed) {
    start(kApril10, false);
    record->addLotteryLTime(1);
    auto* lottery = open<CUILottery>(DT_LOTTERY);
    ASSERT_TRUE(lottery);
    tap(in(lottery, "Button_go"));
    EXPECT_FALSE(lottery->isTurning());
    EXPECT_EQ(record->getLotteryLTime(), 1);
    EXPECT_EQ(lottery->getLastSegment(), 0);
}

// One role is owned and the other is not, so both faces of the wheel show at once: segment 6
// offers gems in place of its role, while segment 5 still offers the role itself.
TEST_F(DailyDialogsTest, TheWheelShowsGemsForTheRolesAlreadyOwned) {
    start(kApril10, false);
    record->changeRoleLv(CUILottery::kSmallRole, 1);
    auto* lottery = open<CUILottery>(DT_LOTTERY);
    ASSERT_TRUE(lottery);
    EXPECT_TRUE(shown(in(lottery, "Image_role_npp")));
    // Both segments have a child named Image_t_gem, so the search starts at the segment's own
    // panel.
    EXPECT_FALSE(shown(node(in(lottery, "Panel_seg5"), "Image_t_gem")));
    EXPECT_FALSE(shown(in(lottery, "Image_role_zyg")));
    EXPECT_TRUE(shown(node(in(lottery, "Panel_seg6"), "Image_t_gem")));
    EXPECT_FALSE(shown(in(lottery, "Image_vip")));
}

// ---- the sign-in sheet ---------------------------------------------------------------------

TEST_F(DailyDialogsTest, ASheetOfAThirtyDayMonthMarksTheTakenDaysAndTakesTodays) {
    start(kApril10, true);
    ASSERT_EQ(record->getAttendanceInfoVec().size(), 30u) << "April";
    record->changeAttendanceTime(3);
    // Exactly one day (86400 s) before the clock, which is 9 April at noon: the same month, so the
    // count of 3 stands, and another day, so today's gift is open.
    record->changeLastAttendanceTime(kApril10 - 86400);
    auto* sheet = open<CUIQiandao>(DT_QIANDAO);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->getCellCount(), 30);
    EXPECT_EQ(sheet->getCurrentCell(), 4);
    for (int i = 1; i <= 30; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        // With three days taken, cells 1 to 3 carry the mark and cell 4 has the lit background,
        // being the one to take today.
        EXPECT_EQ(shown(node(sheet->getCell(i), "Image_geted")), i <= 3);
        EXPECT_EQ(image(node(sheet->getCell(i), "Image_bg")),
                  i == 4 ? "ui/res/qd/qdtb2.png" : "ui/res/qd/qdtb1.png");
    }
    // Four to a row, from the top.
    EXPECT_EQ(sheet->getCell(5)->getPositionX(), sheet->getCell(1)->getPositionX());
    // Height grows upwards, so the fifth cell, which begins the second row, lies lower than the
    // first.
    EXPECT_GT(sheet->getCell(1)->getPositionY(), sheet->getCell(5)->getPositionY());
    EXPECT_EQ(text(in(sheet, "Text_qdcs")), "Signed in 3 days this month");
    EXPECT_TRUE(shown(in(sheet, "Button_qiandao")));

    const int timeFreeze = record->getItemNum(GIT_TIMEFREEZE);
    takePlayedSounds();
    tap(in(sheet, "Button_qiandao"));
    EXPECT_EQ(record->getAttendanceTime(), 4);
    EXPECT_EQ(record->getItemNum(GIT_TIMEFREEZE), timeFreeze + 1) << "the fourth gift is one time freeze";
    EXPECT_TRUE(sawSound(takePlayedSounds(), "popup.ogg"));
    EXPECT_TRUE(shown(in(sheet, "Panel_getHint")));
    EXPECT_EQ(image(in(sheet, "Image_getItem")), "ui/res/item7.png");
    EXPECT_EQ(text(in(sheet, "Text_num_getItem")), "x1");
    // The count is now 4, yet the lit cell does not move on to 5, since that gift belongs to
    // tomorrow.
    EXPECT_EQ(sheet->getCurrentCell(), 4) << "the cell just taken stays lit";
    EXPECT_TRUE(shown(node(sheet->getCell(4), "Image_geted")));
    EXPECT_FALSE(shown(in(sheet, "Button_qiandao")));
    EXPECT_EQ(text(in(sheet, "Text_qdcs")), "Signed in 4 days this month");
    // Called directly because the button is hidden by now; this reaches the once-a-day check in
    // the claim itself.
    sheet->onQiandao();
    EXPECT_EQ(record->getAttendanceTime(), 4) << "once a day";
    // Just over two seconds, by which the hint has gone. Its opacity has to be full again, or the
    // next hint would open faded.
    step(61);
    EXPECT_FALSE(shown(in(sheet, "Panel_getHint")));
    EXPECT_EQ(in(sheet, "Panel_getHint")->getOpacity(), 255);
}

// The clock crosses from 30 April, 21:00, into May. The count of 1 from April must not carry over:
// the new sheet has 31 cells and starts at the first again.
TEST_F(DailyDialogsTest, ANewMonthBringsANewSheetAndItsFirstGift) {
    start(utc(2024, 4, 30, 21), true);
    auto* sheet = open<CUIQiandao>(DT_QIANDAO);
    ASSERT_TRUE(sheet);
    tap(in(sheet, "Button_qiandao"));
    ASSERT_EQ(record->getAttendanceTime(), 1);
    // The April sheet is closed before the month changes, so the one opened afterwards is built
    // from May's list.
    sheet->hide();
    jump(9 * 3600.0); // 1 May, 06:00
    ASSERT_EQ(record->getAttendanceInfoVec().size(), 31u) << "May";
    EXPECT_EQ(record->getAttendanceTime(), 0);
    // The variable is set anew, as the earlier pointer belongs to the sheet that was hidden.
    sheet = open<CUIQiandao>(DT_QIANDAO);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->getCellCount(), 31);
    EXPECT_EQ(sheet->getCurrentCell(), 1);
    EXPECT_FALSE(shown(node(sheet->getCell(1), "Image_geted")));
    tap(in(sheet, "Button_qiandao"));
    EXPECT_EQ(record->getAttendanceTime(), 1);
}

TEST_F(DailyDialogsTest, TheCountTextIsNoPatternAndAUsedUpListLightsNoCell) {
    // Each "%d" is replaced by the count and the rest is copied as it stands, so "%d/%d" with 7
    // gives "7/7". Used as a printf pattern, the second text would read arguments that do not
    // exist.
    const struct {
        const char* pattern;
        int count;
        const char* shown;
    } cases[] = {{"Signed in %d days", 4, "Signed in 4 days"},
                 {"%s %n %x 100%", 2, "%s %n %x 100%"},
                 {"%d/%d", 7, "7/7"},
                 {"", 3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CUIQiandao::countText(c.pattern, c.count), c.shown) << c.pattern;

    start(kApril10, true);
    // All 30 gifts of April are taken and the last one was yesterday. Today is open by date, but
    // there is no cell 31, so the current cell is 0, none is lit and the button is hidden.
    record->changeAttendanceTime(30);
    record->changeLastAttendanceTime(kApril10 - 86400);
    auto* sheet = open<CUIQiandao>(DT_QIANDAO);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->getCurrentCell(), 0);
    for (int i = 1; i <= sheet->getCellCount(); ++i)
        EXPECT_EQ(image(node(sheet->getCell(i), "Image_bg")), "ui/res/qd/qdtb1.png") << i;
    EXPECT_FALSE(shown(in(sheet, "Button_qiandao")));
}

// An entry is a kind and an amount, with an id between them for items. The picture grows in steps:
// 99 gold has the first and 100 the second. An unknown item has no picture but keeps its amount,
// an unreadable amount counts as 0, and an unknown kind gives neither.
TEST_F(DailyDialogsTest, AwardPicturesFollowTheKindAndTheAmount) {
    const struct {
        const char* entry;
        const char* image;
        int amount;
    } cases[] = {{"goldCoin:99", "ui/res/gold_1.png", 99},
                 {"goldCoin:100", "ui/res/gold_2.png", 100},
                 {"goldCoin:500", "ui/res/gold_6.png", 500},
                 {"power:4", "ui/res/energy_1.png", 4},
                 {"power:5", "ui/res/energy_2.png", 5},
                 {"power:13", "ui/res/energy_6.png", 13},
                 {"gem:4", "ui/res/jewel_1.png", 4},
                 {"gem:9", "ui/res/jewel_2.png", 9},
                 {"gem:10", "ui/res/jewel_3.png", 10},
                 {"item:2048:2", "ui/res/item10.png", 2},
                 {"item:999:1", "", 1},
                 {"goldCoin:x", "ui/res/gold_1.png", 0},
                 {"nothing", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CUIQiandao::awardImage(c.entry), c.image) << c.entry;
        EXPECT_EQ(CUIQiandao::awardAmount(c.entry), c.amount) << c.entry;
    }
}

TEST_F(DailyDialogsTest, DuringTheGuideAFailedClaimOpensTheWayOut) {
    // The claim either succeeds, or fails because the server time was lost after the sheet
    // opened (the clock jumped and the time server went away).
    for (const bool claimFails : {false, true}) {
        SCOPED_TRACE(claimFails ? "the claim fails" : "the claim succeeds");
        if (claimFails) {
            // The second round needs a game in which nothing was signed in; the first round runs
            // on the SetUp the framework has already called.
            TearDown();
            SetUp();
        }
        start(kApril10, true, CUIQiandao::kGuideStep);
        auto* sheet = open<CUIQiandao>(DT_QIANDAO);
        ASSERT_TRUE(sheet);
        step(2);
        vexa::Node* close = in(sheet, "Button_close");
        vexa::Node* signIn = in(sheet, "Button_qiandao");
        ASSERT_TRUE(sheet->getGuide());
        // The guide lets one button through and the close button is switched off, so at this point
        // signing in is the way forward.
        EXPECT_EQ(sheet->getGuide()->getCanTouchBut(), signIn);
        EXPECT_FALSE(dynamic_cast<vexa::ui::Widget*>(close)->isTouchEnabled());
        if (claimFails) {
            // Both halves are needed: the two hours make the known time too old, and without the
            // server it cannot be learnt again. jump() would not do here, as it asserts that the
            // time is known.
            server.reset();
            vexa::WallClock::advanceFrame(2 * 3600.0);
            step(3);
            ASSERT_FALSE(record->isServerTimeKnown());
        }
        tap(signIn);
        step(2);
        // A failed claim must leave the count untouched, yet the guide moves on to the close
        // button as after a successful one; otherwise the player would be stuck on the sheet.
        EXPECT_EQ(record->getAttendanceTime(), claimFails ? 0 : 1);
        EXPECT_TRUE(dynamic_cast<vexa::ui::Widget*>(close)->isTouchEnabled());
        ASSERT_TRUE(sheet->getGuide());
        EXPECT_EQ(sheet->getGuide()->getCanTouchBut(), close);
        tap(close);
        step(2);
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_QIANDAO));
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_GUIDE));
        // Closing the sheet takes the guide to its next small step in both rounds.
        EXPECT_EQ(CtGuide::getInstance()->getSmallStep(), 2);
    }
}

// ---- the entry screen's sign-in step --------------------------------------------------------

TEST_F(DailyDialogsTest, TheEntryScreenWaitsForTheSignInSheetOnlyWhileItIsThere) {
    // The three ways differ in what becomes of the sheet: taken and closed by its buttons, removed
    // without them, or not opened because today's gift was taken earlier.
    enum How { CLAIM_AND_CLOSE, SHEET_GOES_BY_ITSELF, TAKEN_BEFORE };
    for (const How how : {CLAIM_AND_CLOSE, SHEET_GOES_BY_ITSELF, TAKEN_BEFORE}) {
        for (const bool withServer : {false, true}) {
            // Without a server no sheet opens, so the last two ways would add nothing there. Four
            // rounds remain: the first way with and without a server, the others with one.
            if (how != CLAIM_AND_CLOSE && !withServer) continue;
            SCOPED_TRACE(std::to_string(how) + (withServer ? " with a server time" : " without"));
            // The rounds change the guide and the record, so each begins with a new game.
            TearDown();
            SetUp();
            start(kApril10, withServer, 3);
            // Done before the entry screen exists, so the screen finds today's gift already taken
            // when it starts.
            if (how == TAKEN_BEFORE) record->attendance();
            // Without a server time there is no sign-in to take today: no sheet opens and the
            // guide goes on at once (it never waits for a dialog that is not there).
            const bool sheetOpens = how != TAKEN_BEFORE && withServer;
            CSceneMgr::getInstance()->runScene(GameEnterScene::create());
            step(4);
            CUISystem* ui = CUISystem::getInstance();
            vexa::Node* enter = node(ui->getUIRoot(), "Button_enter");
            ASSERT_TRUE(enter);
            if (sheetOpens) {
                ASSERT_TRUE(ui->isDialogOpen(DT_QIANDAO));
                // While the sheet is open the play button is switched off, so the tutorial cannot
                // run past the sign-in.
                EXPECT_FALSE(dynamic_cast<vexa::ui::Widget*>(enter)->isTouchEnabled());
                // The buttons are looked up beneath the sheet's own root, as the notice has a
                // Button_close of its own.
                vexa::Node* sheetRoot = ui->getUIRoot()->getChildByTag(DT_QIANDAO);
                if (how == CLAIM_AND_CLOSE) {
                    tap(node(sheetRoot, "Button_qiandao"));
                    step(2);
                    tap(node(sheetRoot, "Button_close"));
                } else {
                    sheetRoot->removeFromParent(); // gone without its close button
                }
                step(3);
                EXPECT_FALSE(ui->isDialogOpen(DT_QIANDAO));
            } else {
                EXPECT_FALSE(ui->isDialogOpen(DT_QIANDAO));
                step(2);
            }
            // From here on the rounds must agree: whichever way the sheet went, the guide stands
            // at small step 2 and points at the play button.
            EXPECT_EQ(CtGuide::getInstance()->getSmallStep(), 2);
            EXPECT_TRUE(dynamic_cast<vexa::ui::Widget*>(enter)->isTouchEnabled());
            ASSERT_TRUE(shownGuide());
            EXPECT_EQ(shownGuide()->getCanTouchBut(), enter);
            tap(enter);
            bool menu = false;
            // The menu comes after the screen's own animation and loading, so up to 120 frames,
            // four seconds, are allowed; the loop ends as soon as the menu runs.
            for (int i = 0; i < 120 && !menu; ++i) {
                step();
                menu = running<StartScene>() != nullptr;
            }
            EXPECT_TRUE(menu) << "the entry screen never locks the tutorial";
        }
    }
}

// ---- the task list ----------------------------------------------------------------------------

TEST_F(DailyDialogsTest, ATaskIsClaimedFromTheListAndItsHintPopsUp) {
    start(kApril10, true);
    CTaskMgr* tasks = CTaskMgr::getInstance();
    ASSERT_FALSE(tasks->getDayTask().empty());
    record->changeRoleLv(1, 2); // an upgrade: task 14 can be claimed
    auto* list = open<CUITask>(DT_TASK);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getCurrentType(), CUITask::STYPE_DAY);
    EXPECT_TRUE(shown(in(list, "ListView_dayTask")));
    EXPECT_FALSE(shown(in(list, "ListView_tasks")));
    auto* dayList = dynamic_cast<vexa::ui::ListView*>(in(list, "ListView_dayTask"));
    auto* growList = dynamic_cast<vexa::ui::ListView*>(in(list, "ListView_tasks"));
    // Both lists are filled when the dialog opens, although the daily one alone is shown.
    EXPECT_EQ(dayList->getItems().size(), tasks->getDayTask().size());
    EXPECT_EQ(growList->getItems().size(), tasks->getGrowTask().size());

    vexa::ui::Widget* row = list->findTaskRow(CUITask::kGuideTask);
    ASSERT_TRUE(row);
    // Asserted, since a tap on a hidden button would make the later checks fail for the wrong
    // reason.
    ASSERT_TRUE(shown(node(row, "Button_draw")));
    const int gold = record->getGoldNum(), power = record->getPower();
    takePlayedSounds();
    tap(node(row, "Button_draw"));
    EXPECT_EQ(record->getGoldNum(), gold + 300);
    EXPECT_EQ(record->getPower(), power + 2);
    // The number arrives through the claim event, so this shows that the event was sent and names
    // the right task.
    EXPECT_EQ(claimedTask, CUITask::kGuideTask);
    EXPECT_TRUE(shown(node(row, "Image_received")));
    EXPECT_FALSE(shown(node(row, "Button_draw")));
    EXPECT_TRUE(sawSound(takePlayedSounds(), "popup.ogg"));
    EXPECT_TRUE(shown(in(list, "Panel_getTaskAwardHint")));
    EXPECT_FALSE(shown(in(list, "Panel_getRoleHint")));
    tap(node(in(list, "Panel_getTaskAwardHint"), "Button_close"));
    EXPECT_FALSE(shown(in(list, "Panel_getTaskAwardHint")));

    // The tabs: only the chosen list shows.
    tap(in(list, "Image_growUpTask"));
    EXPECT_EQ(list->getCurrentType(), CUITask::STYPE_GROW);
    EXPECT_TRUE(shown(in(list, "ListView_tasks")));
    EXPECT_FALSE(shown(in(list, "ListView_dayTask")));
    // Image_zida exists under both tabs and marks the chosen one, so it is looked up beneath each
    // tab.
    EXPECT_TRUE(shown(node(in(list, "Image_growUpTask"), "Image_zida")));
    EXPECT_FALSE(shown(node(in(list, "Image_dayTask"), "Image_zida")));

    // A role task's claim leads to the roles.
    list->onUserEvent(USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_TASK_CLAIMED), vexa::Value(1)));
    EXPECT_TRUE(shown(in(list, "Panel_getRoleHint")));
    // Emptied so that the list compared below holds just what the tap causes.
    seen.clear();
    tap(node(in(list, "Panel_getRoleHint"), "Button_goRole"));
    // The order matters: the list is told to close and has gone before the roles are asked for, so
    // they do not open beneath it.
    EXPECT_EQ(seen, (std::vector<int>{UEV_GAME_CLOSE_TASKS, UEV_GAME_DIALOG_HIDDEN, UEV_GAME_OPEN_ROLES}));
}

// Each go button sends two things: the wish to close the list and the event that leads to the
// task's place. The level is empty for tasks that lead elsewhere; task 8 names "1-13", while 9
// goes to the roles.
TEST_F(DailyDialogsTest, GoButtonsCloseTheListAndLeadWhereTheTaskIsDone) {
    const struct {
        int task;
        int event;
        const char* level;
    } cases[] = {{2, UEV_GAME_SELECT_LEVEL, "1-1"},
                 {8, UEV_GAME_SELECT_LEVEL, "1-13"},
                 {9, UEV_GAME_OPEN_ROLES, ""},
                 {10, UEV_GAME_SHOW_ENDLESS_TAB, ""},
                 {1, UEV_GAME_SELECT_LEVEL, "1-1"}};
    start(kApril10, true);
    for (const auto& c : cases) {
        SCOPED_TRACE("task " + std::to_string(c.task));
        auto* list = open<CUITask>(DT_TASK);
        ASSERT_TRUE(list);
        // The dialog opens on the daily tab, and the tasks tried here are in the other list.
        list->openType(CUITask::STYPE_GROW);
        auto* grow = dynamic_cast<vexa::ui::ListView*>(in(list, "ListView_tasks"));
        vexa::ui::Widget* row = list->findTaskRow(c.task);
        ASSERT_TRUE(row && grow);
        // Scrolls the row to the middle of the list, so the tap lands on a button that is in view;
        // the next frame applies the new position.
        grow->jumpToItem(grow->getIndex(row), vexa::Vec2::ANCHOR_MIDDLE, vexa::Vec2::ANCHOR_MIDDLE);
        step();
        ASSERT_TRUE(shown(node(row, "Button_go")));
        seen.clear();
        // Without this the level of an earlier case would remain and be taken for the answer of
        // one that chooses none, such as task 9 after task 8.
        selectedLevel.clear();
        tap(node(row, "Button_go"));
        // Guards the front() below, which must not be called on an empty vector.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front(), UEV_GAME_CLOSE_TASKS);
        EXPECT_TRUE(std::count(seen.begin(), seen.end(), c.event) == 1);
        EXPECT_EQ(selectedLevel, c.level);
        step();
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_TASK)) << "1033 closes the list";
    }
}

// The guide's last pointer depends on whether a claim waits. With one it points at the claim
// button first and at the close button after the claim; without one that button is hidden, so it
// goes straight to the close button.
TEST_F(DailyDialogsTest, TheTutorialEndsInTheTaskListWithoutPointingAtAHiddenButton) {
    for (const bool claimable : {true, false}) {
        SCOPED_TRACE(claimable ? "the upgrade task can be claimed" : "no claim waits");
        TearDown();
        SetUp();
        start(kApril10, true, CUITask::kGuideStep);
        CtGuide* guide = CtGuide::getInstance();
        // Set before the list opens, because the dialog reads the guide's place as it opens and
        // sets the tutorial to finished.
        guide->setSmallStep(CUITask::kGuideSmallStep);
        if (claimable) record->changeRoleLv(1, 2);
        auto* list = open<CUITask>(DT_TASK);
        ASSERT_TRUE(list);
        EXPECT_EQ(guide->getStep(), CtGuide::kFinishedStep) << "opening the list finishes the tutorial";
        step(2);
        // The tutorial already counts as finished, yet its pointer is still there to lead through
        // the last taps.
        ASSERT_TRUE(list->getGuide());
        vexa::Node* close = in(list, "Button_task_close");
        vexa::ui::Widget* row = list->findTaskRow(CUITask::kGuideTask);
        if (claimable) {
            vexa::Node* draw = node(row, "Button_draw");
            ASSERT_TRUE(shown(draw));
            EXPECT_EQ(list->getGuide()->getCanTouchBut(), draw);
            tap(draw);
            step(2);
        }
        ASSERT_TRUE(list->getGuide());
        EXPECT_EQ(list->getGuide()->getCanTouchBut(), close);
        EXPECT_TRUE(shown(list->getGuide()->getCanTouchBut()));
        tap(close);
        step(2);
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_TASK));
        // The guide has to go together with the list; left behind, it would go on holding back
        // touches over the menu.
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_GUIDE));
    }
}

// ---- the privilege and the notice -------------------------------------------------------------

TEST_F(DailyDialogsTest, ThePrivilegesDailyAwardPopsUpAndLeavesTheMenuTouchable) {
    start(kApril10, true);
    ASSERT_TRUE(record->canGetMXJDayAward());
    const int gold = record->getGoldNum(), power = record->getPower(), gems = record->getGemNum();
    // The call both gives the award and reports whether it did, so the second call on the same day
    // returns false.
    ASSERT_TRUE(record->getMXJDayAward());
    EXPECT_EQ(record->getGoldNum(), gold + 300);
    EXPECT_EQ(record->getPower(), power + 2);
    EXPECT_EQ(record->getGemNum(), gems + 1);
    EXPECT_FALSE(record->getMXJDayAward()) << "once a day";

    auto* mxj = open<CUIMXJ>(DT_MXJ);
    ASSERT_TRUE(mxj);
    // Turns the full dialog into a small pop-up: the dimming panel loses its colour and its
    // touches and the large picture is hidden, so just the hint is left over the menu.
    mxj->showGetAward();
    auto* dim = dynamic_cast<vexa::ui::Layout*>(in(mxj, "Panel_llll"));
    ASSERT_TRUE(dim);
    EXPECT_FALSE(dim->isTouchEnabled());
    EXPECT_EQ(dim->getBackGroundColorType(), vexa::ui::Layout::BackGroundColorType::NONE);
    EXPECT_FALSE(shown(in(mxj, "img_mxj")));
    EXPECT_TRUE(shown(in(mxj, "Panel_getHint")));
    EXPECT_EQ(text(in(mxj, "Text_gold")), "x300");
    step(44); // 1.5 s
    EXPECT_TRUE(shown(in(mxj, "Panel_getHint")));
    EXPECT_EQ(in(mxj, "Panel_getHint")->getOpacity(), 255);
    // Together with the 44 frames before, a little over two seconds. The whole dialog must be
    // closed then, as an empty one would still count as open.
    step(20);
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_MXJ)) << "nothing is left to see";

    // Opened again in the usual way, the dialog must have its picture and its touchable dimming
    // back: the pop-up form does not carry over.
    mxj = open<CUIMXJ>(DT_MXJ);
    ASSERT_TRUE(mxj);
    EXPECT_TRUE(shown(in(mxj, "img_mxj")));
    EXPECT_TRUE(dynamic_cast<vexa::ui::Layout*>(in(mxj, "Panel_llll"))->isTouchEnabled());
    tap(in(mxj, "Button_goLottery"));
    step();
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_MXJ));
    EXPECT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_LOTTERY));
}

// The first round leaves the sheet open after the notice closes; the second, with today's gift
// taken, must end with neither dialog.
TEST_F(DailyDialogsTest, ClosingTheNoticeOpensTheSignInSheetWhileTodaysWaits) {
    start(kApril10, true);
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "signed in today" : "not signed in");
        if (taken) {
            // Clears away the sheet opened by the first round, which would otherwise still be
            // found open at the end of the second.
            CUISystem::getInstance()->getUIRoot()->removeAllChildren();
            record->attendance();
        }
        auto* notice = open<CUINotice>(DT_NOTICE);
        ASSERT_TRUE(notice);
        takePlayedSounds();
        tap(in(notice, "Button_close"));
        step();
        EXPECT_TRUE(sawSound(takePlayedSounds(), "button.ogg"));
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_NOTICE));
        // One check serves both rounds: the sheet is open exactly when today's gift has not been
        // taken.
        EXPECT_EQ(CUISystem::getInstance()->isDialogOpen(DT_QIANDAO), !taken);
    }
}

} // namespace
