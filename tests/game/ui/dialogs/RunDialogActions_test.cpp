// The run's dialogs share one restart: it checks the whole price of the new run before it
// leaves the scene (the new world's start is what takes it), and a player short of power hears
// "wrong.ogg" and sees the lack-of-power panel over the dialog, which stays.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/app/scenes/GameLoadingScene.h"
#include "game/ui/dialogs/CUILackRes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace uitest;

TEST_F(RunDialogFixture, EveryRestartOfARunChecksItsPriceFirst) {
    struct Case {
        const char* name;
        std::function<void()> open; // ends the run or pauses it
        int dialog;
    } cases[] = {
        {"the pause", [&] { tap(find("Button_pause")); }, DT_PAUSE},
        {"the lose dialog with a revive", [&] { killPlayer(); }, DT_LOST},
        {"the lose dialog without",
         [&] {
             for (int i = 0; i < 3; ++i)
                 world()->addReviveCount();
             killPlayer();
         },
         DT_LOST2},
        {"the win dialog",
         [&] {
             player()->getRenderNode()->setPositionY(6000.0f);
             step();
         },
         DT_WIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runLevel();
        step(2);
        c.open();
        step();
        ASSERT_TRUE(isOpen(c.dialog));

        record()->subPower(record()->getPower());
        takePlayedSounds();
        tap(find("Button_restart"));
        step(2);
        EXPECT_TRUE(running<GameScene>()) << "no power, no new run";
        EXPECT_TRUE(isOpen(c.dialog)) << "the dialog stays under the refusal";
        const std::vector<std::string> sounds = takePlayedSounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "wrong.ogg"), sounds.end());
        ASSERT_TRUE(isOpen(DT_LACK_RES));
        auto* lack = dynamic_cast<CUILackRes*>(lastShown);
        ASSERT_TRUE(lack);
        EXPECT_EQ(lack->getShownPanel(), CUILackRes::kPowerPanel);
        CUISystem::getInstance()->getUIRoot()->getChildByTag(DT_LACK_RES)->removeFromParent();

        // Exactly the price is enough, and the new run takes it.
        record()->addPower(1);
        tap(find("Button_restart"));
        step();
        ASSERT_TRUE(running<GameLoadingScene>());
        for (int i = 0; i < 300 && !running<GameScene>(); ++i)
            step();
        ASSERT_TRUE(running<GameScene>()) << "the level is loaded again";
        step(); // its world starts as the scene enters
        EXPECT_EQ(record()->getPower(), 0);
        record()->addPower(5);
    }
}
