/*
 * Carries the game from launch to exit on top of the engine's singletons. Launch sets up the view,
 * frame interval and search paths before it asks for the game's managers, then has the scene
 * manager start one kind of first scene. The background, foreground and exit paths fetch engine
 * objects with peekInstance and skip those that come back null. Two flags hold the object's own
 * state: one says that launch reached the scene manager, the other lets the exit sequence run
 * once.
 */
#include "game/app/CGameApp.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/CSingletonMgr.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectEngine.h"
#include "engine/audio/MusicEngine.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

CGameApp::~CGameApp() {
    shutdown();
}

bool CGameApp::didFinishLaunching(const LaunchOptions& options, std::string* error) {
    vexa::Director* director = vexa::Director::getInstance();
    // A view the host has already set is kept with its own frame size; only the design resolution
    // below is applied to it.
    if (!director->getView()) {
        if (vexa::View* view = vexa::View::create(kViewName)) {
            view->setFrameSize(kDesignWidth, kDesignHeight);
            director->setView(view);
        }
    }
    if (vexa::View* view = director->getView())
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, vexa::View::ResolutionPolicy::FIXED_WIDTH);
    // The division is done in single precision and then widened, giving about 0.0333 seconds a
    // frame, or 30 frames per second.
    director->setAnimationInterval(static_cast<double>(1.0f / 30));
    director->setAccelerometerEnabled(true);

    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    for (const char* path : kSearchPaths)
        files->addSearchPath(path);

    CGameRecordDataMgr::StaticInit();
    CEventMgr::getInstance();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // With sound off, or without a record manager, both volumes are set to 0 instead of being left
    // as the engine has them.
    const bool soundOn = CGameRecordDataMgr::__isSoundOpen;
    if (vexa::MusicEngine* music = vexa::MusicEngine::getInstance())
        music->setBackgroundMusicVolume(soundOn && record ? record->getRMusicVolume() : 0.0f);
    if (vexa::EffectEngine* effects = vexa::EffectEngine::getInstance())
        effects->setEffectsVolume(soundOn && record ? record->getREffectVolume() : 0.0f);

    if (options.skipTutorial)
        if (CtGuide* guide = CtGuide::getInstance()) guide->setStep(CtGuide::kFinishedStep);

    CSceneMgr* scenes = CSceneMgr::getInstance();
    if (!scenes) return false;
    _launched = true;
    // The options have an order of precedence: a dialog type wins over a level path, and a level
    // path over startEndless. With dialogType 3 and a level path both set, the dialog opens and
    // the path is ignored.
    if (options.dialogType > 0) return scenes->startDialogStage(options.dialogType, error);
    if (!options.levelPath.empty()) {
        scenes->startLevel(options.levelPath);
    } else {
        scenes->setLaunchRun(options.startEndless ? CSceneMgr::LAUNCH_ENDLESS : CSceneMgr::LAUNCH_ENTRY);
        scenes->startGame();
    }
    // Either a pending or a running scene counts as a start; the launch has failed only when the
    // director has neither.
    if (!director->hasPendingScene() && !director->getRunningScene()) {
        if (error)
            *error = options.levelPath.empty() ? "the logo scene cannot be built"
                                               : "the level's loading scene cannot be built";
        return false;
    }
    return true;
}

void CGameApp::didEnterBackground() {
    if (vexa::Director* director = vexa::Director::peekInstance()) director->stopAnimation();
    if (vexa::AudioEngine* audio = vexa::AudioEngine::peekInstance()) audio->pauseAllForBackground();
    // A program in the background may be ended without a word: the record is in its file
    // before it gets there (the store's writer has committed everything set).
    if (vexa::UserDefault* store = vexa::UserDefault::peekInstance()) store->flush();
}

void CGameApp::willEnterForeground() {
    if (vexa::Director* director = vexa::Director::peekInstance()) director->startAnimation();
    if (vexa::AudioEngine* audio = vexa::AudioEngine::peekInstance()) audio->resumeAllFromBackground();
}

void CGameApp::shutdown() {
    if (_shutDown) return;
    // Set before the work begins, so a call made during the sequence, or later by the destructor,
    // returns at once.
    _shutDown = true;
    // The scenes go first, so that their exit hooks and destructors (a world handing itself
    // back to its manager, dialogs leaving the bus) meet the managers alive instead of making
    // new ones after they are gone.
    if (_observer) _observer("scene");
    if (vexa::Director* director = vexa::Director::peekInstance()) director->endScenes();
    if (_observer) _observer("record");
    // Reads the singleton pointer directly so that no record manager is created just to be
    // written. Coming after the scenes, the write includes what they changed in the record while
    // leaving.
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::_singleton) record->_record();
    if (_observer) _observer("singletons");
    CSingletonMgr::destoryAllGlobalInstance();
}
