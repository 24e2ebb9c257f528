/*
 * Runs the main menu, whose dialog is fetched in init but shown only in onEnter. _mainDialog
 * carries it between the two calls and is empty afterwards. Music and the Back key listener start
 * on entering and end on leaving the stage.
 */
#include "game/app/scenes/StartScene.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/LoadingScene.h"
#include "game/app/scenes/SceneBackKey.h"
#include "game/app/scenes/SceneMusic.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"

#include "engine/audio/MusicEngine.h"
#include "engine/base/EventListenerKeyboard.h"

#include <new>

// Returns a loading scene that builds the menu later, not the menu itself. LoadingScene falls back
// on create instead, which gives the menu directly.
vexa::Scene* StartScene::createScene() {
    return LoadingScene::createScene([]() -> vexa::Scene* { return StartScene::create(); });
}

StartScene* StartScene::create() {
    auto* scene = new (std::nothrow) StartScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

StartScene::StartScene() = default;

StartScene::~StartScene() {
    removeSceneBackKeyListener(_keyListener.get());
}

bool StartScene::init() {
    if (!vexa::Scene::init()) return false;
    setTag(CSceneMgr::kStartSceneTag);
    CUISystem* ui = CUISystem::getInstance();
    // A missing UI system fails the scene, whereas a missing dialog does not.
    if (!ui) return false;
    ui->changeScene(this);
    // Held until the scene enters; a menu that does not load leaves the scene without it.
    _mainDialog.reset(ui->getDlg(DT_MAIN));
    return true;
}

void StartScene::onEnter() {
    vexa::Scene::onEnter();
    if (_mainDialog) {
        if (CUISystem* ui = CUISystem::getInstance()) ui->showDialog(_mainDialog.get());
        // Dropping the reference also means that a second onEnter does not show the dialog again.
        _mainDialog.reset();
    }
    startSceneMusicNextFrame(this, kMusic);
    if (!_keyListener) _keyListener.reset(addSceneBackKeyListener(this));
}

void StartScene::onExit() {
    if (vexa::MusicEngine* music = vexa::MusicEngine::getInstance()) music->stopBackgroundMusic(true);
    // Removal needs the pointer, so it comes before the reset.
    removeSceneBackKeyListener(_keyListener.get());
    _keyListener.reset();
    vexa::Scene::onExit();
}
