// The application object: the launch sequence, the background and foreground, and the order
// of the exit (the scenes, the record, then the singletons, while the engine still runs).
#include "game/ui/DialogFixture.h"

#include "game/app/CGameApp.h"
#include "game/app/CSceneMgr.h"
#include "game/app/CSingleton.h"
#include "game/app/CSingletonMgr.h"
#include "game/app/scenes/GameScene.h"
#include "game/app/scenes/LogoScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/world/CGameWorldMgr.h"

#include "engine/audio/EffectEngine.h"
#include "engine/audio/MusicEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"

#include <string>
#include <vector>

using uitest::DialogFixture;

namespace {

// Shared by the shutdown observer and the probe's destructor, so that both write into one sequence
// and their relative order can be compared. It outlives each test, which is why the exit test
// clears it first.
std::vector<std::string> exitLog;

/** A manager made after the launch: it notes what had happened when it is destroyed. */
class ProbeMgr : public CSingleton<ProbeMgr> {
public:
    ~ProbeMgr() override {
        // Looks at the director without creating one. A getInstance() call in a destructor could
        // bring back an object that has already gone, and the test would then measure its own side
        // effect; the world manager is read through its raw pointer for the same reason.
        vexa::Director* d = vexa::Director::peekInstance();
        // The text keeps two endings apart: "worlds 0" means the world manager is still there but
        // empty, while "none" means it was destroyed before the probe.
        exitLog.push_back(std::string("probe destroyed; scene ") +
                          (d && d->getRunningScene() ? "still running" : "gone") + "; worlds " +
                          (CGameWorldMgr::_singleton
                               ? std::to_string(CGameWorldMgr::_singleton->getGameWorldCount())
                               : std::string("none")));
    }
};

} // namespace

class CGameAppTest : public DialogFixture {};

TEST_F(CGameAppTest, TheLaunchSetsUpTheViewTheFramesAndTheSearchPathsThenRunsTheLogo) {
    // Starts from an empty list, so that every path read back below was put there by the launch.
    vexa::FileUtils::getInstance()->setSearchPaths({});
    CGameApp app;
    CGameApp::LaunchOptions options;
    ASSERT_TRUE(app.didFinishLaunching(options));
    vexa::View* view = director->getView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getDesignResolutionSize(), vexa::Size(648, 1080));
    // The expected value is computed in float and then widened, as the exact comparison needs:
    // 1.0f / 30 is about 0.0333333351, while the same division in double gives 0.0333333333.
    EXPECT_EQ(director->getAnimationInterval(), static_cast<double>(1.0f / 30));
    EXPECT_TRUE(director->isAccelerometerEnabled());
    std::vector<std::string> paths = vexa::FileUtils::getInstance()->getSearchPaths();
    std::vector<std::string> want;
    for (const char* p : CGameApp::kSearchPaths)
        want.push_back(p);
    // Stops the test here if the counts differ, because the loop below indexes both lists
    // together.
    ASSERT_EQ(paths.size(), want.size());
    // The stored path may be longer than the configured one, so it only has to contain it. The
    // order counts, though: entry i must match entry i.
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NE(paths[i].find(want[i]), std::string::npos) << paths[i] << " should be " << want[i];
    // The volumes stored (both 1.0 on a fresh record) are applied while the sound switch is on.
    EXPECT_FLOAT_EQ(vexa::MusicEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(vexa::EffectEngine::getInstance()->getEffectsVolume(), 1.0f);
    step();
    EXPECT_TRUE(running<LogoScene>());
    EXPECT_EQ(CSceneMgr::getInstance()->getCurSceneType(), 401);
    EXPECT_EQ(CtGuide::getInstance()->getStep(), 1) << "a fresh install starts the tutorial";
}

TEST_F(CGameAppTest, TheLaunchAppliesTheVolumesTheSettingsStored) {
    prepareGameData();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    ASSERT_TRUE(record);
    // The settings panel's music switch was turned off in an earlier session.
    record->changeRMusicVolume(0.0f);
    record->changeREffectVolume(1.0f);
    CGameApp app;
    CGameApp::LaunchOptions options;
    ASSERT_TRUE(app.didFinishLaunching(options));
    EXPECT_FLOAT_EQ(vexa::MusicEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(vexa::EffectEngine::getInstance()->getEffectsVolume(), 1.0f);
}

TEST_F(CGameAppTest, WithoutAViewTheGameMakesItsOwn) {
    // A new director has no view yet, which forces the launch to make one. The fixture's pointer
    // must be renewed along with it, since the old director no longer exists.
    vexa::Director::destroyInstance();
    director = vexa::Director::getInstance();
    CGameApp app;
    CGameApp::LaunchOptions options;
    // With this option the tutorial stands at step 5 after the launch, against step 1 on a fresh
    // record without it.
    options.skipTutorial = true;
    ASSERT_TRUE(app.didFinishLaunching(options));
    ASSERT_TRUE(director->getView());
    EXPECT_EQ(director->getView()->getViewName(), "daduzi");
    EXPECT_EQ(director->getView()->getFrameSize(), vexa::Size(648, 1080));
    EXPECT_EQ(CtGuide::getInstance()->getStep(), 5) << "skipped before the first scene";
}

TEST_F(CGameAppTest, TheBackgroundPausesExactlyMusicAndSoundsAndTheForegroundResumesThem) {
    audio->setNonLoopingEndAtOnce(false);
    CGameApp app;
    CGameApp::LaunchOptions options;
    ASSERT_TRUE(app.didFinishLaunching(options));
    step();
    vexa::MusicEngine* music = vexa::MusicEngine::getInstance();
    vexa::EffectEngine* effects = vexa::EffectEngine::getInstance();
    music->playBackgroundMusic("login.ogg", true);
    const unsigned int playing = effects->playEffect("jump_1.ogg", true);
    // Two sounds are needed to tell the cases apart: one still playing when the background comes,
    // and one the game has paused itself. Resuming everything would wrongly wake the second.
    const unsigned int pausedByGame = effects->playEffect("coin_1.ogg", true);
    // Both ids must be non-zero, or the pause checks below would ask about sounds that never
    // started.
    ASSERT_TRUE(playing && pausedByGame);
    effects->pauseEffect(pausedByGame);
    const unsigned long long frames = director->getTotalFrames();

    app.didEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_TRUE(audio->isEffectPaused(playing));
    EXPECT_TRUE(audio->isEffectPaused(pausedByGame));
    // The steps are asked for but must not count as frames, because the director's animation is
    // stopped.
    step(5);
    EXPECT_EQ(director->getTotalFrames(), frames) << "no frames in the background";

    app.willEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_TRUE(music->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isEffectPaused(playing));
    EXPECT_TRUE(audio->isEffectPaused(pausedByGame)) << "what the game paused stays paused";
    // Exactly one more frame: the five steps of the background are not made up for afterwards.
    step();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST_F(CGameAppTest, TheExitTakesTheScenesOffWritesTheRecordThenDestroysEverySingletonNewestFirst) {
    prepareGameData();
    exitLog.clear();
    {
        CGameApp app;
        CGameApp::LaunchOptions options;
        options.skipTutorial = true;
        ASSERT_TRUE(app.didFinishLaunching(options));
        // The observer is told of the singleton step before the singletons are destroyed, so
        // "singletons" stands ahead of the probe's own line in the log.
        app.setShutdownObserver([](const char* stepName) { exitLog.push_back(stepName); });
        CSceneMgr::getInstance()->runScene(GameScene::create("map/level_1-1.gmap"));
        // Lets the game scene start and its world register, so that the exit has a scene and a
        // world to take down.
        step(3);
        ASSERT_TRUE(running<GameScene>());
        ASSERT_EQ(CGameWorldMgr::getInstance()->getGameWorldCount(), 1u);
        // Made last on purpose. Teardown goes from newest to oldest, so the probe is destroyed
        // first and can still see the older world manager.
        ProbeMgr::getInstance();
    } // the destructor shuts down
    // The last entry proves the order: the scene has gone and taken its world along (1 before, 0
    // now), while the world manager itself still exists.
    EXPECT_EQ(exitLog, (std::vector<std::string>{"scene", "record", "singletons",
                                                 "probe destroyed; scene gone; worlds 0"}));
    // A destructor that asked for an already destroyed manager would create it anew and leave the
    // count above zero.
    EXPECT_EQ(CSingletonMgr::count(), 0u) << "nothing made again while tearing down";
    EXPECT_FALSE(ProbeMgr::_singleton);
    EXPECT_FALSE(director->getRunningScene());
    EXPECT_TRUE(vexa::Director::peekInstance()) << "the engine goes after the game";
}
