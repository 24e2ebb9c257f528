/*
 * Opens the logo dialog under a scene registered with the UI system; without a UI system init
 * fails and create returns null.
 */
#include "game/app/scenes/LogoScene.h"

#include "game/app/CSceneMgr.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"

#include <new>

LogoScene* LogoScene::create() {
    auto* scene = new (std::nothrow) LogoScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool LogoScene::init() {
    if (!vexa::Scene::init()) return false;
    setTag(CSceneMgr::kLogoSceneTag);
    CUISystem* ui = CUISystem::getInstance();
    if (!ui) return false;
    ui->changeScene(this);
    // The result is not checked, so the scene is created even when the dialog does not show.
    ui->showDialog(DT_LOGO);
    return true;
}
