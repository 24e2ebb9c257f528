// The scenes frame by frame: when the loading scenes build and switch, where a scene that
// cannot be built leads, the game scene's camera and world, and the Back key.
#include "game/ui/DialogFixture.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/app/scenes/GameScene.h"
#include "game/app/scenes/LoadingScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Configuration.h"
#include "engine/base/View.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>

using uitest::DialogFixture;
using Key = vexa::EventKeyboard::KeyCode;

// Adds to DialogFixture a way to run frames until a given kind of scene is on, and a way to choose
// which armature files a game loading scene has to wait for.
class SceneFlowTest : public DialogFixture {
protected:
    /** Steps until the running scene is a T, at most limit frames; the frames it took. */
    template <class T>
    int stepUntil(int limit) {
        // A frame is stepped before each check, so the result is at least 1 even if a T was
        // already running.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (running<T>()) return i;
        }
        // Lies below every possible frame count, so callers detect a scene that never came by
        // testing for a result above 0.
        return -1;
    }
    // Replaces the shipped iLoadArmPath list. An empty list leaves a loading scene nothing to wait
    // for.
    void setArmaturesToLoad(vexa::ValueVector files) {
        vexa::Configuration::getInstance()->setValue("iLoadArmPath", vexa::Value(std::move(files)));
    }
};

TEST_F(SceneFlowTest,
       ALoadingSceneBuildsOnceAfterPointThreeSecondsAndSwitchesFromHalfASecondOnTheFrameAfter) {
    runPlainScene();
    int frame = 0, builds = 0, builtAt = -1;
    float elapsedAtBuild = 0.0f;
    // Declared before the factory, which captures it by reference and reads it during the build,
    // long after createScene has assigned it. frame is declared outside the loop for the same
    // reason.
    LoadingScene* loading = nullptr;
    loading = LoadingScene::createScene([&]() -> vexa::Scene* {
        ++builds;
        builtAt = frame;
        elapsedAtBuild = loading->getElapsed();
        // The caches were let go before the build.
        EXPECT_FALSE(vexa::ArmatureDataManager::peekInstance());
        return vexa::Scene::create();
    });
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->getTag(), 301);
    CSceneMgr::getInstance()->runScene(loading);
    // Created after runScene so that there is something to release; otherwise the null check in
    // the factory would pass without proving anything.
    vexa::ArmatureDataManager::getInstance(); // something cached by the screen before
    float elapsedBefore = 0.0f;
    int switchedAt = -1;
    for (frame = 1; frame <= 40 && switchedAt < 0; ++frame) {
        // Read before the step, and only while the loading scene is running, because the scene may
        // be gone once the director has switched.
        if (director->getRunningScene() == loading) elapsedBefore = loading->getElapsed();
        step();
        if (director->getRunningScene() != loading && frame > 1) switchedAt = frame;
    }
    EXPECT_EQ(builds, 1);
    EXPECT_GT(elapsedAtBuild, 0.3f - 1e-6f) << "no build before 0.3 s";
    // Taking off one frame's time must lead back to 0.3 s or less. With frames of 1/60 s, a build
    // at 0.31 s passes, as about 0.293 remains, and one at 0.33 s fails.
    EXPECT_LE(elapsedAtBuild - director->getDeltaTime(), 0.3f)
        << "the build comes on the first frame past 0.3 s";
    ASSERT_GT(switchedAt, 0);
    EXPECT_GT(switchedAt, builtAt) << "the switch comes on a later frame than the build";
    // elapsedBefore was taken before the switching step, so that step's own time is added: 0.49 s
    // plus a frame of 1/60 s passes, 0.45 s does not.
    EXPECT_GE(elapsedBefore + director->getDeltaTime(), 0.5f - 1e-6f) << "no switch before 0.5 s";
    // Holds both when no LayoutReader exists and when one exists with an empty cache.
    EXPECT_FALSE(vexa::ui::LayoutReader::peekInstance() &&
                 vexa::ui::LayoutReader::peekInstance()->getCachedFileCount());
}

TEST_F(SceneFlowTest, ALoadingSceneWhoseFactoryGivesNoSceneLeadsToTheMainMenu) {
    prepareGameData();
    runPlainScene();
    CSceneMgr::getInstance()->runScene(LoadingScene::createScene([]() -> vexa::Scene* { return nullptr; }));
    ASSERT_GT(stepUntil<StartScene>(40), 0);
    // The main dialog is looked for one frame after StartScene became the running scene.
    step();
    EXPECT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_MAIN));
}

// Counted from runScene, the frames are: one to enter, two idle, the build on the fourth and the
// switch on the fifth.
TEST_F(SceneFlowTest, AGameLoadingSceneBuildsOnItsThirdFrameAndWithoutArmaturesSwitchesOnTheNext) {
    prepareGameData();
    setArmaturesToLoad({});
    runPlainScene();
    GameLoadingScene* loading = GameLoadingScene::createScene("map/level_1-1.gmap");
    ASSERT_TRUE(loading);
    vexa::RefPtr<GameLoadingScene> keep(loading); // looked at after it left
    CSceneMgr::getInstance()->runScene(loading);
    step(); // it enters; its updates start with the next frame
    step(2);
    EXPECT_FALSE(loading->getGameScene()) << "two idle frames first";
    step();
    ASSERT_TRUE(loading->getGameScene()) << "built on the third";
    EXPECT_EQ(loading->getStep(), GameLoadingScene::STEP_LOAD);
    EXPECT_EQ(director->getRunningScene(), loading);
    step();
    EXPECT_TRUE(running<GameScene>()) << "the frame after the build, nothing to load";
    EXPECT_EQ(loading->getArmRequested(), 0);
}

// Runs the same wait twice. Files that do not exist still report, so the scene moves on within a
// few frames; with the callbacks cancelled, only the frame limit can end the wait.
TEST_F(SceneFlowTest, AGameLoadingSceneWaitsForEveryArmatureToReportOrForItsFrameLimit) {
    prepareGameData();
    struct Case {
        const char* what;
        bool silence; // the loads never report
        int maxFrames;
    };
    // The second limit leaves ten frames beyond kMaxArmWaitFrames, so stepUntil does not give up
    // before the scene does.
    for (const Case& c : {Case{"failed loads report too", false, 20},
                          Case{"loads that never report", true, GameLoadingScene::kMaxArmWaitFrames + 10}}) {
        SCOPED_TRACE(c.what);
        setArmaturesToLoad(
            {vexa::Value("effect/no_such_1.ExportJson"), vexa::Value("effect/no_such_2.ExportJson")});
        runPlainScene();
        GameLoadingScene* loading = GameLoadingScene::createScene("map/level_1-1.gmap");
        vexa::RefPtr<GameLoadingScene> keep(loading); // looked at after it left
        CSceneMgr::getInstance()->runScene(loading);
        step(5); // entered, two idle frames, the build, the requests
        ASSERT_EQ(loading->getStep(), GameLoadingScene::STEP_LOADING);
        EXPECT_EQ(loading->getArmRequested(), 2);
        // Must come after the requests have gone out and before the next step can deliver a
        // report; the reported count then stays at 0.
        if (c.silence) vexa::ArmatureDataManager::cancelAsyncCallbacks(loading);
        const int frames = stepUntil<GameScene>(c.maxFrames);
        EXPECT_GT(frames, 0);
        if (c.silence) {
            EXPECT_EQ(loading->getArmReported(), 0);
            // Leaving earlier would mean that the scene had not really waited for the missing
            // reports.
            EXPECT_GE(frames, GameLoadingScene::kMaxArmWaitFrames);
        } else {
            EXPECT_EQ(loading->getArmReported(), 2);
            EXPECT_LT(frames, 5);
        }
    }
}

// A null result from GameScene::create is the failure signal; the loading scene meets it during
// its build and leads to StartScene instead of a level.
TEST_F(SceneFlowTest, ALevelThatCannotBeBuiltLeadsToTheMainMenu) {
    prepareGameData();
    EXPECT_FALSE(GameScene::create("map/no_such_level.gmap"));
    EXPECT_FALSE(GameScene::create("mapBg.csb")) << "a file that is no level";
    runPlainScene();
    CSceneMgr::getInstance()->runScene(GameLoadingScene::createScene("map/no_such_level.gmap"));
    ASSERT_GT(stepUntil<StartScene>(60), 0);
    // A scene that failed to build is never passed on: the running one stays.
    vexa::Scene* menu = director->getRunningScene();
    // Passing null must leave the director as it is, so a failed create can be handed straight to
    // runScene.
    CSceneMgr::getInstance()->runScene(nullptr);
    step();
    EXPECT_EQ(director->getRunningScene(), menu);
}

TEST_F(SceneFlowTest, TheGameSceneKeepsItsPerspectiveAfterTheWindowChangesAndEndsItsWorldWhenItLeaves) {
    prepareGameData();
    runPlainScene();
    GameScene* game = GameScene::create("map/level_1-1.gmap");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getTag(), 101);
    ASSERT_TRUE(game->getPhysicsWorld());
    EXPECT_EQ(game->getPhysicsWorld()->getGravity(), vexa::Vec2(0, -520));
    ASSERT_TRUE(game->getGameWorld());
    EXPECT_EQ(game->getGameWorld()->getRootNode()->getParent(), game);
    EXPECT_EQ(game->getGameWorld()->getRootNode()->getLocalZOrder(), 1);
    EXPECT_EQ(game->getDefaultCamera()->getLocalZOrder(), -100);
    // Reads the window size anew at each call, since the expected aspect ratio and far plane
    // follow it. At a height of 1080 the far plane is the eye distance + 540 + 500, which is 40
    // beyond the third layer; std::max keeps that margin for lower windows.
    auto expectGameProjection = [&](const char* when) {
        vexa::Camera* c = game->getDefaultCamera();
        vexa::Size win = director->getWinSize();
        EXPECT_FLOAT_EQ(c->getFOV(), 60.0f) << when;
        EXPECT_FLOAT_EQ(c->getAspectRatio(), win.width / win.height) << when;
        EXPECT_FLOAT_EQ(c->getNearPlane(), 600.0f) << when;
        EXPECT_FLOAT_EQ(c->getFarPlane(), director->getZEye() + std::max(win.height, 1080.0f) * 0.5f + 500.0f)
            << when;
        // The third layer (z -1000) lies inside the far plane.
        EXPECT_GT(c->getFarPlane(), director->getZEye() + 1000.0f) << when;
    };
    expectGameProjection("after init");
    CSceneMgr::getInstance()->runScene(game);
    step(2);
    EXPECT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_GAME_MAIN)) << "the HUD is shown on entering";
    EXPECT_EQ(CSceneMgr::getInstance()->getCurSceneType(), 101);
    // A shape far from the design size, so a projection left over from before the resize would
    // fail on its aspect ratio.
    director->getView()->setFrameSize(800, 700);
    step();
    expectGameProjection("after a resize");
    director->getView()->setFrameSize(648, 1080);
    step();
    expectGameProjection("back at the design size");

    // Establishes that a world is registered, so the count of 0 after the restart shows that
    // leaving removed it.
    EXPECT_EQ(CGameWorldMgr::getInstance()->getGameWorldCount(), 1u);
    // A restart loads the same level again.
    game->restart();
    // The director replaces the game scene during this step, so game must not be used after it.
    step();
    auto* again = running<GameLoadingScene>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getLevelPath(), "map/level_1-1.gmap");
    EXPECT_EQ(CGameWorldMgr::getInstance()->getGameWorldCount(), 0u) << "leaving the stage ends the world";
}

TEST_F(SceneFlowTest, TheBackKeyOpensOneExitDialogOnTheEntryAndStartScenes) {
    prepareGameData();
    CtGuide::getInstance()->setStep(CtGuide::kFinishedStep);
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "entry scene" : "start scene");
        // The casts give both branches one type; pointers to two different scene classes have no
        // common type for the conditional operator.
        vexa::Scene* scene = which == 0 ? static_cast<vexa::Scene*>(GameEnterScene::create())
                                        : static_cast<vexa::Scene*>(StartScene::create());
        ASSERT_TRUE(scene);
        CSceneMgr::getInstance()->runScene(scene);
        step(3);
        CUISystem* ui = CUISystem::getInstance();
        // Taking the sounds also empties the list, so whatever the scene played while opening does
        // not mix with the sounds of the key presses.
        takePlayedSounds();
        pressKey(Key::KEY_SPACE);
        EXPECT_FALSE(ui->isDialogOpen(DT_EXIT_GAME)) << "other keys do nothing";
        pressKey(Key::KEY_BACK);
        EXPECT_TRUE(ui->isDialogOpen(DT_EXIT_GAME));
        EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"button.ogg"});
        pressKey(Key::KEY_BACK);
        // isDialogOpen cannot tell one dialog from two, so the nodes under the UI root with the
        // dialog's tag are counted.
        int exits = 0;
        for (vexa::Node* child : ui->getUIRoot()->getChildren())
            exits += child->getTag() == DT_EXIT_GAME;
        EXPECT_EQ(exits, 1) << "no second dialog";
        EXPECT_TRUE(takePlayedSounds().empty()) << "and no sound";
    }
}
