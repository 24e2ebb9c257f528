/*
 * Builds a silent, repeatable game around one test and takes it apart again. SetUp puts the
 * replacements for store, clock, HTTP and sound in place before the director gets its view, and
 * TearDown removes the singletons in a fixed order. In between everything goes through the one
 * director: step runs its frames, runPlainScene gives it a scene that the UI system already knows,
 * and key presses and taps enter through its event dispatcher. A test that needs the game's data
 * calls prepareGameData itself, since SetUp does not.
 */
#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CResMgr.h"
#include "game/app/CSingletonMgr.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/CUISystem.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/anim/SkeletonLayoutNodes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/base/View.h"
#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HostBridge.h"
#include "engine/io/HttpClient.h"
#include "engine/io/UserDefault.h"
#include "engine/io/WallClock.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LayoutReader.h"

#include "support/LoopbackServer.h"

#include <filesystem>

namespace uitest {

using namespace vexa;

void DialogFixture::SetUp() {
    // A record of this test only, a clock that moves with the frames, answers at fixed frames.
    UserDefault::setInstance(UserDefault::createInMemory());
    WallClock::useFrameStepped(1712345600);
    HttpClient::setDeterministic(true);
    // Dropping the old instance first keeps search paths from an earlier user out of this test.
    FileUtils::destroyInstance();
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(HOPLA_RES_DIR);
    // With these folders searched, a file can be asked for by its bare name, as the tests do with
    // "uiCloseGame.csb".
    for (const char* path : {"ui/", "mapSection/", "mapSection/s/", "gadata/", "map/", "ogg/", "mp3/"})
        files->addSearchPath(path);
    audio = AudioEngine::useSilentBackend();
    // Layouts that contain armature or skeleton nodes need these creators, so they are registered
    // before any dialog is loaded.
    registerArmatureLayoutNodes(&ui::LayoutReader::registerNodeCreator);
    registerSkeletonLayoutNodes(&ui::LayoutReader::registerNodeCreator);
    director = Director::getInstance();
    View* view = View::create("dialog-test");
    view->setFrameSize(648, 1080);
    // The design size equals the frame size, so the scale is 648 / 648 = 1.
    view->setDesignResolutionSize(648, 1080, View::ResolutionPolicy::FIXED_WIDTH);
    director->setView(view);
    // The division is done in float and then widened, which gives about 0.033333335 and not the
    // double nearest to 1/30.
    director->setAnimationInterval(static_cast<double>(1.0f / 30));
}

void DialogFixture::TearDown() {
    // The order a program exit uses: the scenes, then the game's managers while the director
    // still runs.
    if (director) director->endScenes();
    CSingletonMgr::destoryAllGlobalInstance();
    HttpClient::destroyInstance(); // before the director it delivers to
    AudioEngine::destroyInstance();
    ui::LayoutReader::destroyInstance();
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::destroyInstance();
    BitmapFont::purgeCache();
    Director::destroyInstance();
    FontCache::destroyInstance();
    // No further frame will empty the pool, so objects still waiting in it are released here.
    AutoreleasePool::getInstance().clear();
    FileUtils::destroyInstance();
    UserDefault::destroyInstance();
    Configuration::destroyInstance();
    HostBridge::destroyInstance();
    WallClock::useFunction(nullptr);
}

// One pass of the main loop is one frame; a count of zero or less runs none.
void DialogFixture::step(int frames) {
    for (int i = 0; i < frames; ++i)
        director->mainLoop();
}

Scene* DialogFixture::runPlainScene() {
    Scene* scene = Scene::create();
    // The UI system gets the scene before the director does, so the UI root and camera are in
    // place for its first frame.
    CUISystem::getInstance()->changeScene(scene);
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    // The new scene takes over during this frame, so callers find it running. They get no
    // reference of their own to it.
    step();
    return scene;
}

// The value lasts for one test, as TearDown destroys the configuration. Call this after
// prepareGameData, which would overwrite it.
void DialogFixture::useTimeServer(const std::string& url) {
    Configuration::getInstance()->setValue("timeServerUrl", Value(url));
}

void DialogFixture::prepareGameData() {
    CGameRecordDataMgr::StaticInit();
    // No time server answers unless a test starts one.
    useTimeServer("http://127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()) + "/time");
    CEventMgr::getInstance();
    CResMgr::getInstance()->init();
}

// Press and release go out with no frame between them, unlike in tap.
void DialogFixture::pressKey(EventKeyboard::KeyCode key) {
    EventKeyboard down(key, true);
    director->getEventDispatcher()->dispatchEvent(&down);
    EventKeyboard up(key, false);
    director->getEventDispatcher()->dispatchEvent(&up);
}

void DialogFixture::tap(Node* node) {
    // On null this records a failure and leaves tap only; the calling test goes on without a touch
    // having been sent.
    ASSERT_TRUE(node);
    // The centre is taken in the node's own space and then carried through its parents: a 100 x 40
    // node starts from (50, 20).
    Vec2 p =
        node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    Touch* finger = Touch::create(0, p);
    // The frame stepped between down and up empties the autorelease pool, so the touch needs a
    // reference of its own until both events are sent.
    finger->retain();
    {
        EventTouch down(EventTouch::EventCode::BEGAN, {finger});
        director->getEventDispatcher()->dispatchEvent(&down);
    }
    step();
    {
        // The same touch at the same point, so the finger has not moved between down and up.
        EventTouch up(EventTouch::EventCode::ENDED, {finger});
        director->getEventDispatcher()->dispatchEvent(&up);
    }
    finger->release();
}

std::vector<std::string> DialogFixture::takePlayedSounds() {
    std::vector<std::string> names;
    // Keeps the order of playing and skips other audio calls; "ogg/button.ogg" is returned as
    // "button.ogg".
    for (const SilentAudioBackend::Call& c : audio->getCalls())
        if (c.op == "playEffect" || c.op == "playMusic")
            names.push_back(std::filesystem::path(c.path).filename().string());
    // Clears the skipped calls as well, so the next call reports only what is played from here on.
    audio->clearCalls();
    return names;
}

} // namespace uitest
