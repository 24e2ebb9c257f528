// The lose dialogs: the revive that the player pays and that carries it on, one refused for lack
// of gems, the revive group hidden once the time is up, and the dialog without a revive.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/app/scenes/GameLoadingScene.h"
#include "game/ui/dialogs/CUILostDialog.h"

#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Each test starts from a level that has run for two frames, brings up a lose dialog by killing
// the player or by asking CUISystem for it, and then reads the record, the world and the widgets
// to see what came of it. Where gems matter their number is set before the death, so the balances
// compared afterwards are exact.
class LostTest : public RunDialogFixture {
protected:
    void SetUp() override {
        RunDialogFixture::SetUp();
        runLevel();
        step(2);
    }
    // Yields "?" when the label is absent or of another class, so a comparison fails with a
    // readable value instead of a null access.
    std::string needGem() const {
        auto* t = dynamic_cast<vexa::ui::TextBMFont*>(find("BitmapFontLabel_needGem"));
        return t ? t->getString() : "?";
    }
};

} // namespace

TEST_F(LostTest, APaidReviveClosesTheDialogAndThePlayerSprintsOn) {
    // Adds the difference to 10, so a record holding 3 gets 7; the price of 2 then leaves 8.
    record()->addGem(10 - record()->getGemNum());
    killPlayer();
    ASSERT_TRUE(isOpen(DT_LOST));
    EXPECT_EQ(find("settlement_4")->getOpacity(), 255);
    EXPECT_EQ(needGem(), "x2");
    tap(find("Button_resurgence"));
    step();
    EXPECT_FALSE(isOpen(DT_LOST));
    EXPECT_EQ(record()->getGemNum(), 8);
    EXPECT_EQ(world()->getGameState(), EGS_PLAYING);
    EXPECT_EQ(player()->getPlayerStateType(), PS_SPRINT);
    const float y = player()->getRenderNode()->getPositionY();
    step(30);
    EXPECT_GT(player()->getRenderNode()->getPositionY(), y + 300.0f) << "carried up by the revive's sprint";

    // The next death costs 4.
    killPlayer();
    ASSERT_TRUE(isOpen(DT_LOST));
    EXPECT_EQ(needGem(), "x4");
}

TEST_F(LostTest, AReviveWithoutTheGemsSaysSoAndTheDialogStays) {
    // Emptied first so that exactly 1 gem is left, one short of the 2 a first revive costs.
    record()->subGem(record()->getGemNum());
    record()->addGem(1);
    killPlayer();
    takePlayedSounds();
    tap(find("Button_resurgence"));
    step();
    EXPECT_TRUE(isOpen(DT_LOST));
    EXPECT_TRUE(player()->isDead());
    EXPECT_EQ(record()->getGemNum(), 1);
    EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"button.ogg", "wrong.ogg", "popup.ogg"}));
    EXPECT_TRUE(isOpen(DT_LACK_RES)) << "for gems";
}

TEST_F(LostTest, OnceTheTimeIsUpTheReviveGroupIsGone) {
    // Dead in the very frame the time runs out: revives are left, but no time.
    CUISystem::getInstance()->showDialog(DT_LOST);
    EXPECT_EQ(find("settlement_4")->getOpacity(), 255);
    // Taken away so that find() below meets the widgets of the dialog shown after the time is set.
    CUISystem::getInstance()->getUIRoot()->getChildByTag(DT_LOST)->removeFromParent();
    world()->setThisGameUseTime(120.0f);
    CUISystem::getInstance()->showDialog(DT_LOST);
    EXPECT_EQ(find("settlement_4")->getOpacity(), 0);
    auto* button = dynamic_cast<vexa::ui::Widget*>(find("Button_resurgence"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getOpacity(), 0);
    // A button that is merely transparent could still be tapped, so touch is checked too.
    EXPECT_FALSE(button->isTouchEnabled());
}

TEST_F(LostTest, WithoutAReviveOnlyRestartAndLeaveAreOffered) {
    // Three revives use up the allowance, so the death opens DT_LOST2 instead of DT_LOST.
    for (int i = 0; i < 3; ++i)
        world()->addReviveCount();
    killPlayer();
    ASSERT_TRUE(isOpen(DT_LOST2));
    EXPECT_FALSE(find("Button_resurgence"));
    EXPECT_EQ(takePlayedSounds().back(), "failed.ogg");
    tap(find("Button_restart"));
    step();
    EXPECT_TRUE(running<GameLoadingScene>());
}
