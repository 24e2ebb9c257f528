/*
 * Picks what the player sees first from the guide's step. init registers the scene with the UI
 * system and then opens a dialog or queues the tutorial level, so a dialog request always follows
 * changeScene. Music and the Back key belong to the stage instead: onEnter sets both up, and
 * onExit takes the key listener away again.
 */
#include "game/app/scenes/GameEnterScene.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/app/scenes/SceneBackKey.h"
#include "game/app/scenes/SceneMusic.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/Director.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/Scheduler.h"

#include <new>

GameEnterScene* GameEnterScene::create() {
    auto* scene = new (std::nothrow) GameEnterScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

GameEnterScene::GameEnterScene() = default;

GameEnterScene::~GameEnterScene() {
    // Normally onExit has emptied the pointer already and this does nothing; it covers a scene
    // destroyed while it still holds a listener.
    removeSceneBackKeyListener(_keyListener.get());
}

bool GameEnterScene::init() {
    if (!vexa::Scene::init()) return false;
    setTag(CSceneMgr::kLogoSceneTag);
    CUISystem* ui = CUISystem::getInstance();
    CtGuide* guide = CtGuide::getInstance();
    if (!ui || !guide) return false;
    ui->changeScene(this);
    const int step = guide->getStep();
    if (step == 1) {
        if (!ui->showDialog(DT_VIDEO)) {
            // No intro video to show: it counts as seen, as when it ends.
            guide->setStep(2);
            startTutorialLevel();
        }
    } else if (step == 2) {
        startTutorialLevel();
    } else {
        ui->showDialog(DT_ENTER);
    }
    return true;
}

void GameEnterScene::startTutorialLevel() {
    // init calls this before create has returned the scene, so the switch is queued rather than
    // made here. The lambda captures nothing and stays valid even if this scene is gone when it
    // runs.
    vexa::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        if (CSceneMgr* scenes = CSceneMgr::getInstance())
            scenes->runScene(GameLoadingScene::createScene(kTutorialLevel));
    });
}

void GameEnterScene::onEnter() {
    vexa::Scene::onEnter();
    startSceneMusicNextFrame(this, kMusic);
    // The test keeps a second listener from being added while one is held.
    if (!_keyListener) _keyListener.reset(addSceneBackKeyListener(this));
}

void GameEnterScene::onExit() {
    removeSceneBackKeyListener(_keyListener.get());
    _keyListener.reset();
    vexa::Scene::onExit();
}
