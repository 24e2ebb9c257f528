// The pause: the resume countdown that outlives the dialog and resumes the world once, a
// countdown cancelled by the next pause or gone with its scene, and a restart that checks the
// price of the new run first.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/app/scenes/GameLoadingScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/ui/dialogs/CUIPauseDialog.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

class PauseTest : public RunDialogFixture {
protected:
    void SetUp() override {
        RunDialogFixture::SetUp();
        runLevel();
        tap(find("Button_pause"));
        step();
        ASSERT_TRUE(isOpen(DT_PAUSE));
        ASSERT_TRUE(world()->isPaused());
    }
};

} // namespace

TEST_F(PauseTest, ResumeCountsDownThreeSecondsAndResumesTheWorldOnce) {
    int resumes = 0;
    world()->getRootNode()->setOnEnterCallback([&] { ++resumes; });
    tap(find("Button_resume"));
    EXPECT_FALSE(isOpen(DT_PAUSE));
    EXPECT_EQ(resumeCounts, (std::vector<int>{3}));
    EXPECT_TRUE(find("Panel_djs")->isVisible()) << "the HUD shows the countdown";
    const float y = player()->getRenderNode()->getPositionY();
    step(29);
    EXPECT_EQ(resumeCounts, (std::vector<int>{3}));
    step();
    EXPECT_EQ(resumeCounts, (std::vector<int>{3, 2})) << "a second apart";
    step(59);
    EXPECT_TRUE(world()->isPaused());
    step();
    EXPECT_EQ(resumeCounts, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(world()->isPaused());
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(player()->getRenderNode()->getPositionY(), y) << "the world stood still meanwhile";
    EXPECT_FALSE(find("Panel_djs")->isVisible());
    step(90);
    EXPECT_EQ(resumeCounts.size(), 4u) << "the countdown ended with the resume";
    EXPECT_EQ(resumes, 1);
}

TEST_F(PauseTest, ANewPauseCancelsTheCountdownAndALeavingSceneTakesItAlong) {
    tap(find("Button_resume"));
    step(20);
    // Paused again while the countdown runs (the world is still paused): the new dialog
    // cancels it, and the world stays paused until this one is resumed.
    CUISystem::getInstance()->showDialog(DT_PAUSE);
    step(100);
    EXPECT_EQ(resumeCounts, (std::vector<int>{3}));
    EXPECT_TRUE(world()->isPaused());

    tap(find("Button_resume"));
    step(40);
    ASSERT_EQ(resumeCounts.back(), 2);
    CSceneMgr::getInstance()->runScene(StartScene::createScene());
    step(120);
    EXPECT_EQ(resumeCounts.back(), 2) << "no count after the scene went";
}

TEST_F(PauseTest, RestartChecksTheRunsWholePriceFirst) {
    record()->subPower(record()->getPower());
    takePlayedSounds();
    tap(find("Button_restart"));
    step();
    EXPECT_TRUE(running<GameScene>()) << "no power: no new run";
    EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"button.ogg", "wrong.ogg", "popup.ogg"}));
    EXPECT_TRUE(isOpen(DT_LACK_RES));
    CUISystem::getInstance()->getUIRoot()->getChildByTag(DT_LACK_RES)->removeFromParent();
    record()->addPower(1);
    tap(find("Button_restart"));
    step();
    EXPECT_TRUE(running<GameLoadingScene>());
}

TEST_F(PauseTest, ExitGoesToTheMenu) {
    tap(find("Button_exitgame"));
    step(2);
    EXPECT_FALSE(running<GameScene>());
    EXPECT_EQ(CSceneMgr::getInstance()->getCurSceneType(), CSceneMgr::kLoadingSceneTag);
}
