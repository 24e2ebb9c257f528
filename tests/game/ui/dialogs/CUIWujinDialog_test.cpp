// The end of an endless run: the result with its figures (the best shown as it was, the new
// best kept, the gold added) and the item offer before it (the revive taken, declined, or left
// to run out), as the HUD chooses between them.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/ui/dialogs/CUIEndlessUseItem.h"
#include "game/ui/dialogs/CUIWujinDialog.h"
#include "game/world/CGameWorld_Endless.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Drives an endless run to its end and watches what the HUD opens. SetUp leaves a running endless
// level with no item chosen, so a test that wants an offer calls stock() before killPlayer(): the
// choice between offer and result falls on the loss itself.
class EndlessEndTest : public RunDialogFixture {
protected:
    void SetUp() override {
        RunDialogFixture::SetUp();
        record()->clearSelectItems();
        // Registered before the level starts, so the count covers the whole run. Tests compare it
        // with 1 to show that a run is closed once, also when an offer came before the result.
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            if (e.getEventCodeInt() == UEV_GAME_ENDLESS_RUN_ENDED) ++runsEnded;
            return false;
        });
        runLevel("map/level_0-0.gmap");
        // The stage test casts this world to CGameWorld_Endless. A failed assertion here keeps the
        // test body from running at all.
        ASSERT_EQ(world()->type(), 2);
        step(2);
    }
    // Tries the bitmap-font label first and the plain text second. A missing node fails both casts
    // and gives "?", so a wrong name shows up as a failed comparison and not as a crash.
    static std::string text(const char* name) {
        if (auto* t = dynamic_cast<vexa::ui::TextBMFont*>(find(name))) return t->getString();
        if (auto* t = dynamic_cast<vexa::ui::Text*>(find(name))) return t->getString();
        return "?";
    }
    // Chooses the item for the run and adds n to its count; the count is a change, not a new
    // value. A test that stocks 2 revives reads 2 back when nothing was used.
    static void stock(int item, int n) {
        record()->addSelectItem(item);
        record()->changeItemNum(item, n);
    }
    // Checks the dialog's type before the static cast and returns null when something else was
    // shown last. lastShown is not owned, so call this while the dialog it points to is still
    // open.
    CUIEndlessUseItem* offer() const {
        return lastShown && lastShown->getDlgType() == DT_ENDLESS_USE_ITEM
                   ? static_cast<CUIEndlessUseItem*>(lastShown)
                   : nullptr;
    }
    int runsEnded = 0;
};

} // namespace

TEST_F(EndlessEndTest, TheResultShowsTheOldBestKeepsTheNewOneAndAddsTheGold) {
    // A low best of 7 lets the run beat it, so the old and the new best are different numbers
    // below.
    record()->refreshHigestScoreOfEndLess(7);
    world()->changeManifestationScore(40);
    // The distance label is a tenth of the height with the fraction dropped: 1234 gives "123".
    player()->getRenderNode()->setPositionY(1234.0f);
    // Read before the loss, because opening the result already adds the run's gold to the record.
    const int gold = record()->getGoldNum();
    killPlayer();
    ASSERT_TRUE(isOpen(DT_WUJIN)) << "no item chosen: the result at once";
    auto* result = static_cast<CUIWujinDialog*>(lastShown);
    const int total = result->getTotalScore();
    EXPECT_GT(total, 7);
    // The record holds the new total by now (checked below), so the dialog has to keep the old
    // best itself in order to show it.
    EXPECT_EQ(result->getPreviousBest(), 7);
    EXPECT_EQ(text("LBL_lszg"), "7") << "the best as it was before this run";
    EXPECT_EQ(text("lbl_jl"), "123");
    EXPECT_EQ(text("lbl_bx"), std::to_string(player()->getManifestationScore()));
    EXPECT_EQ(record()->getHigestScoreOfEndless(), total);
    EXPECT_EQ(record()->getGoldNum(), gold + result->getGold());
    EXPECT_EQ(runsEnded, 1);
    // The total rolls up from 0 and ends on the score.
    EXPECT_NE(text("LBL_zf"), std::to_string(total));
    // The roll time in seconds becomes frames at 30 a second; the two extra frames cover the
    // cut-off fraction and the last update.
    step(static_cast<int>(CUIWujinDialog::kRollTime * 30) + 2);
    EXPECT_EQ(text("LBL_zf"), std::to_string(total));

    // A worse run keeps the best.
    CUISystem::getInstance()->getUIRoot()->getChildByTag(DT_WUJIN)->removeFromParent();
    // Adds the negative of the present score, which brings it to 0, so the second result lacks
    // that part of the first total.
    world()->changeManifestationScore(-world()->getPlayer()->getManifestationScore());
    CUISystem::getInstance()->showDialog(DT_WUJIN);
    EXPECT_EQ(record()->getHigestScoreOfEndless(), total);
}

TEST_F(EndlessEndTest, ANewRunFromTheResultCostsItsPower) {
    killPlayer();
    ASSERT_TRUE(isOpen(DT_WUJIN));
    // Empties the power first, as the starting amount is not known here; adding 1 then leaves the
    // player exactly one short.
    record()->subPower(record()->getPower());
    record()->addPower(1); // an endless run costs 2
    // Drops the sounds played so far, so the list compared below begins with the tap.
    takePlayedSounds();
    tap(find("Button_restart"));
    step();
    EXPECT_TRUE(isOpen(DT_LACK_RES));
    EXPECT_EQ(record()->getPower(), 1);
    // The whole list is compared, so the order counts too: the button's click, the refusal, then
    // the panel popping up.
    EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"button.ogg", "wrong.ogg", "popup.ogg"}));
}

TEST_F(EndlessEndTest, TheReviveOfferTakenCarriesTheRunOnAndComesOnce) {
    stock(GIT_RESURGENCE, 1);
    killPlayer();
    ASSERT_TRUE(isOpen(DT_ENDLESS_USE_ITEM));
    EXPECT_FALSE(isOpen(DT_WUJIN));
    ASSERT_TRUE(offer());
    EXPECT_EQ(offer()->getType(), CUIEndlessUseItem::TYPE_RESURGENCE);
    EXPECT_TRUE(find("Image_jieli")->isVisible());
    EXPECT_FALSE(find("Image_endSprint")->isVisible());
    EXPECT_EQ(text("Text_time"), "5");
    // Thirty-one frames are just over one second. The label rounds the rest up: 5 - 31/30 is about
    // 3.97 and shows as "4".
    step(31);
    EXPECT_EQ(text("Text_time"), "4");
    tap(find("Button_yes"));
    step();
    EXPECT_FALSE(isOpen(DT_ENDLESS_USE_ITEM));
    EXPECT_EQ(record()->getItemNum(GIT_RESURGENCE), 0);
    EXPECT_EQ(world()->getGameState(), EGS_PLAYING);
    EXPECT_EQ(player()->getPlayerStateType(), PS_SPRINT);

    // Revived once: the next loss, with more of the item in stock, goes to the result.
    record()->changeItemNum(GIT_RESURGENCE, 1);
    // A little over three seconds of play separate the revive's sprint from the second loss.
    step(100);
    killPlayer();
    EXPECT_TRUE(isOpen(DT_WUJIN));
    EXPECT_FALSE(isOpen(DT_ENDLESS_USE_ITEM));
}

TEST_F(EndlessEndTest, TheOfferRunsOutOrIsDeclinedIntoTheResult) {
    stock(GIT_RESURGENCE, 2);
    killPlayer();
    ASSERT_TRUE(isOpen(DT_ENDLESS_USE_ITEM));
    // Stops two frames short of five seconds: after 148 frames about 0.07 s are left, rounded up
    // to "1". The three frames that follow cross the limit.
    step(5 * 30 - 2);
    EXPECT_TRUE(isOpen(DT_ENDLESS_USE_ITEM));
    EXPECT_EQ(text("Text_time"), "1");
    step(3);
    EXPECT_FALSE(isOpen(DT_ENDLESS_USE_ITEM));
    EXPECT_TRUE(isOpen(DT_WUJIN));
    EXPECT_EQ(record()->getItemNum(GIT_RESURGENCE), 2) << "nothing used";
    EXPECT_EQ(runsEnded, 1);

    // Declined without the closing-sprint item: the result.
    CUISystem::getInstance()->getUIRoot()->getChildByTag(DT_WUJIN)->removeFromParent();
    // Opened directly, without a new loss. No closing-sprint item was stocked in this test, so
    // declining has nowhere to go but the result.
    CUISystem::getInstance()->showDialog(DT_ENDLESS_USE_ITEM);
    tap(find("Button_no"));
    step();
    EXPECT_FALSE(isOpen(DT_ENDLESS_USE_ITEM));
    EXPECT_TRUE(isOpen(DT_WUJIN));
    // Closed by hand before its time is up, its countdown shows no result later.
    CUISystem::getInstance()->getUIRoot()->getChildByTag(DT_WUJIN)->removeFromParent();
    CUISystem::getInstance()->showDialog(DT_ENDLESS_USE_ITEM)->hide();
    // Six seconds outlast the five of the countdown, so a timer still alive after hide() would
    // have opened the result by now.
    step(6 * 30);
    EXPECT_FALSE(isOpen(DT_WUJIN));
}

TEST_F(EndlessEndTest, TheModeShowsItsOwnPictureAndWords) {
    auto* dialog = static_cast<CUIEndlessUseItem*>(CUISystem::getInstance()->showDialog(DT_ENDLESS_USE_ITEM));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getType(), CUIEndlessUseItem::TYPE_END_SPRINT);
    // The dialog opens in the closing-sprint mode, so this order switches it away and back and
    // checks that each picture and its words change both ways.
    const struct {
        CUIEndlessUseItem::TYPE mode;
        bool sprintShown;
    } cases[] = {{CUIEndlessUseItem::TYPE_RESURGENCE, false}, {CUIEndlessUseItem::TYPE_END_SPRINT, true}};
    for (const auto& c : cases) {
        dialog->changeType(c.mode);
        EXPECT_EQ(find("Image_endSprint")->isVisible(), c.sprintShown);
        EXPECT_EQ(find("Text_word_endSprint")->isVisible(), c.sprintShown);
        EXPECT_EQ(find("Image_jieli")->isVisible(), !c.sprintShown);
        EXPECT_EQ(find("Text_word_jieli")->isVisible(), !c.sprintShown);
    }
}

TEST_F(EndlessEndTest, AStageChangeRunsThroughTheBannerIntoTheNextStage) {
    auto* endless = dynamic_cast<CGameWorld_Endless*>(world());
    ASSERT_TRUE(endless);
    step(4 * 30); // past the start countdown
    ASSERT_EQ(endless->getStageNum(), 1);
    const float top = endless->getNextStageHeight();
    // Makes sure the stage has a height that can be reached, so that one unit above it really lies
    // in the change zone.
    ASSERT_LT(top, 1e9f);
    player()->getRenderNode()->setPositionY(top + 1.0f);
    step();
    // The player's state changes at once, while the stage number is expected to move on after the
    // banner's time has run.
    EXPECT_EQ(player()->getPlayerStateType(), PS_CHANGE_ENDLESS_STAGE);
    EXPECT_TRUE(find("Image_stageinfo")->isVisible()) << "the banner";
    EXPECT_EQ(text("BitmapFontLabel_stageInfo"), "D2jd");
    step(static_cast<int>(CUIGameMain::kStageBannerTime * 30) + 3);
    EXPECT_EQ(endless->getStageNum(), 2);
    EXPECT_EQ(endless->getStageLog().size(), 2u);
    EXPECT_GT(endless->getNextStageHeight(), top);
    // Which of the two sprints carries the player into the stage is left open here; either is
    // accepted.
    EXPECT_TRUE(player()->getPlayerStateType() == PS_SPRINT ||
                player()->getPlayerStateType() == PS_AWARD_SPRINT);
    EXPECT_FALSE(find("Image_stageinfo")->isVisible());
}

TEST_F(EndlessEndTest, DecliningTheReviveWithTheClosingSprintItemStartsTheSprintOnce) {
    stock(GIT_RESURGENCE, 1);
    // Two are stocked so that one is left after the sprint. The second loss then ends in the
    // result because of the once-a-run rule and not for want of the item.
    stock(GIT_END_SPRINT, 2);
    killPlayer();
    ASSERT_TRUE(isOpen(DT_ENDLESS_USE_ITEM));
    tap(find("Button_no"));
    step();
    EXPECT_FALSE(isOpen(DT_ENDLESS_USE_ITEM));
    EXPECT_FALSE(isOpen(DT_WUJIN));
    EXPECT_TRUE(player()->isInDeadSprint());
    EXPECT_EQ(world()->getGameState(), EGS_PLAYING);
    EXPECT_EQ(record()->getItemNum(GIT_END_SPRINT), 1);
    EXPECT_EQ(record()->getItemNum(GIT_RESURGENCE), 1) << "the revive was declined";
    // The closing sprint comes once a run: the next loss ends in the result.
    while (player()->isInDeadSprint() && world()->getGameState() == EGS_PLAYING)
        step(10);
    // Leaves frames for the verdict on the ended sprint and for the result to open.
    step(2);
    EXPECT_TRUE(isOpen(DT_WUJIN));
    EXPECT_EQ(record()->getItemNum(GIT_END_SPRINT), 1);
}
