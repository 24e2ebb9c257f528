// The exit dialog: "Button_no" clicks and hides it, "Button_yes" clicks and ends the program.
#include "game/ui/DialogFixture.h"

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/Director.h"

using uitest::DialogFixture;

class CUIExitGameTest : public DialogFixture {};

TEST_F(CUIExitGameTest, NoHidesTheDialogYesEndsTheProgram) {
    runPlainScene();
    CUISystem* ui = CUISystem::getInstance();
    CBaseUIDialog* exit = ui->showDialog(DT_EXIT_GAME);
    ASSERT_TRUE(exit);
    // 12 frames at 30 a second are 0.4 seconds.
    step(12); // the opening animation has played
    EXPECT_TRUE(ui->isDialogOpen(DT_EXIT_GAME));
    // The result is dropped on purpose: it clears sounds from the opening, so the next check sees
    // the click alone.
    takePlayedSounds();
    tap(exit->getNodeChildRecursive("Button_no"));
    EXPECT_FALSE(ui->isDialogOpen(DT_EXIT_GAME));
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"button.ogg"});
    EXPECT_FALSE(director->isEnding());

    // The dialog is fetched anew because the hidden one may already be released.
    exit = ui->showDialog(DT_EXIT_GAME);
    ASSERT_TRUE(exit);
    step(12);
    tap(exit->getNodeChildRecursive("Button_yes"));
    // Checked right after the tap, with no further frame run once the program is ending.
    EXPECT_TRUE(director->isEnding());
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"button.ogg"});
}
