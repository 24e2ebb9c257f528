// The intro video dialog: at guide step 1 the comic covers the screen and plays; its end, a
// skip or a pause moves the guide to step 2 and starts the tutorial level, once; later steps
// show no comic.
#include "game/ui/dialogs/CUIVideo.h"

#include "game/ui/DialogFixture.h"

#include "game/app/CSceneMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

#include <string>

using uitest::DialogFixture;
using vexa::ui::VideoPlayer;

namespace {

// 64 x 48, ten frames a second for one second (tests/data/video/colours.video).
const std::string kShortVideo = std::string(HOPLA_TEST_DATA_DIR) + "/video/colours.mp4";

// The area the player's picture covers, in design units of the screen.
vexa::Rect onScreen(const VideoPlayer* player) {
    const vexa::Rect r = player->getDisplayRect();
    const vexa::Vec2 a = player->convertToWorldSpace(r.origin);
    const vexa::Vec2 b = player->convertToWorldSpace(r.origin + vexa::Vec2(r.size.width, r.size.height));
    return vexa::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

} // namespace

class CUIVideoTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        prepareGameData();
        scene = runPlainScene();
    }
    CUIVideo* makeVideo() { return static_cast<CUIVideo*>(CUISystem::getInstance()->getDlg(DT_VIDEO)); }
    int sceneTag() const { return CSceneMgr::getInstance()->getCurSceneType(); }
    vexa::Scene* scene = nullptr;
};

TEST_F(CUIVideoTest, AtStepOneTheComicCoversTheScreenAndItsEndStartsTheTutorial) {
    ASSERT_EQ(CtGuide::getInstance()->getStep(), 1);
    CUIVideo* video = makeVideo();
    ASSERT_TRUE(video);
    vexa::RefPtr<VideoPlayer> player(video->getPlayer()); // the dialog lets it go at the end
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getParent(), video->getRootNode());
    EXPECT_EQ(player->getLocalZOrder(), 1000);
    EXPECT_FALSE(player->isPlaying()) << "it plays once it is on stage";
    player->setFileName(kShortVideo); // a one-second stand-in for the comic
    CUISystem::getInstance()->showDialog(video);
    EXPECT_TRUE(player->isPlaying());
    // A 4:3 picture on a 648 x 1080 screen: as wide as the screen, centred.
    const vexa::Rect r = onScreen(player.get());
    EXPECT_NEAR(r.origin.x, 0, 0.01f);
    EXPECT_NEAR(r.size.width, 648, 0.01f);
    EXPECT_NEAR(r.origin.y + r.size.height / 2, 540, 0.01f);
    step(30);
    EXPECT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_VIDEO));
    EXPECT_EQ(CtGuide::getInstance()->getStep(), 1);
    step(); // the clock reaches the end of the last frame
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_VIDEO));
    EXPECT_EQ(player->getParent(), nullptr);
    EXPECT_EQ(CtGuide::getInstance()->getStep(), 2);
    step(2);
    EXPECT_EQ(sceneTag(), CSceneMgr::kLoadingSceneTag) << "the tutorial level loads";
}

TEST_F(CUIVideoTest, ATapSkipsTheComicAndAPauseEndsIt) {
    CUIVideo* video = static_cast<CUIVideo*>(CUISystem::getInstance()->showDialog(DT_VIDEO));
    ASSERT_TRUE(video);
    vexa::RefPtr<VideoPlayer> player(video->getPlayer());
    ASSERT_TRUE(player);
    step(3);
    // The comic itself (432 x 720, the design area's aspect) covers the whole screen.
    EXPECT_EQ(player->getVideoSize(), vexa::Size(432, 720));
    const vexa::Rect r = onScreen(player.get());
    EXPECT_NEAR(r.origin.x, 0, 0.01f);
    EXPECT_NEAR(r.origin.y, 0, 0.01f);
    EXPECT_NEAR(r.size.width, 648, 0.01f);
    EXPECT_NEAR(r.size.height, 1080, 0.01f);
    EXPECT_TRUE(player->isPlaying());
    tap(video->getNodeChildRecursive("Panel_video"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getParent(), nullptr);
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_VIDEO));
    EXPECT_EQ(CtGuide::getInstance()->getStep(), 2);
    step(2);
    EXPECT_EQ(sceneTag(), CSceneMgr::kLoadingSceneTag);
}

TEST_F(CUIVideoTest, APausedComicCountsAsOverOnce) {
    CUIVideo* video = static_cast<CUIVideo*>(CUISystem::getInstance()->showDialog(DT_VIDEO));
    ASSERT_TRUE(video);
    vexa::RefPtr<VideoPlayer> player(video->getPlayer());
    ASSERT_TRUE(player);
    step(2);
    player->pause(); // stopping it in turn reports once more: still one end
    EXPECT_EQ(player->getParent(), nullptr);
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_VIDEO));
    EXPECT_EQ(CtGuide::getInstance()->getStep(), 2);
    step(2);
    EXPECT_EQ(sceneTag(), CSceneMgr::kLoadingSceneTag);
}

TEST_F(CUIVideoTest, AfterTheFirstStepThereIsNoComicAndNoLevel) {
    CtGuide::getInstance()->setStep(3);
    CUIVideo* video = static_cast<CUIVideo*>(CUISystem::getInstance()->showDialog(DT_VIDEO));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->getPlayer(), nullptr);
    step(2);
    tap(video->getNodeChildRecursive("Panel_video"));
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_VIDEO));
    EXPECT_EQ(CtGuide::getInstance()->getStep(), 3);
    step(3);
    EXPECT_EQ(director->getRunningScene(), scene);
}
