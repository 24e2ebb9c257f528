#include "game/app/CSceneMgr.h"

#include "game/app/CResMgr.h"
#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/app/scenes/GameScene.h"
#include "game/app/scenes/LogoScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/CUISystem.h"
#include "game/ui/dialogs/CUILackRes.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

void CSceneMgr::runScene(vexa::Scene* scene) {
    // A scene that failed to build stays out: the running one goes on rather than the director
    // being left without a scene.
    if (!scene || isDialogStage()) return;
    vexa::Director* director = vexa::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

void CSceneMgr::startGame() {
    runScene(LogoScene::create());
}

void CSceneMgr::startLevel(const std::string& path) {
    if (CResMgr* res = CResMgr::getInstance()) res->init();
    runScene(GameLoadingScene::createScene(path));
}

void CSceneMgr::runAfterLaunch() {
    const LAUNCH_RUN run = _launchRun;
    _launchRun = LAUNCH_ENTRY;
    if (run == LAUNCH_ENDLESS) {
        const PURCHASE_RESULT started = startEndlessRun();
        if (started == PURCHASE_DONE) return;
        // As the menu's tab: without the power the player stays in the menu and is told why.
        StartScene* menu = StartScene::create();
        if (menu && started == PURCHASE_LACK_POWER)
            menu->scheduleOnce([](float) { CUILackRes::showLack(PURCHASE_LACK_POWER); }, 0.0f,
                               "launchLackPower");
        runScene(menu);
        return;
    }
    runScene(GameEnterScene::create());
}

PURCHASE_RESULT CSceneMgr::startEndlessRun() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (record && record->checkRunPower(2) != PURCHASE_DONE) return PURCHASE_LACK_POWER;
    vexa::Configuration* config = vexa::Configuration::getInstance();
    const std::string path = config ? config->getValue("wujinMapPath").asString() : std::string();
    GameLoadingScene* loading = path.empty() ? nullptr : GameLoadingScene::createScene(path);
    if (!loading) return PURCHASE_REFUSED;
    if (record) record->changeSelectMapName("0-0");
    runScene(loading);
    return PURCHASE_DONE;
}

namespace {

/** The level a game-scene stage shows. */
std::string stageLevel(DialogStage stage) {
    if (stage == DialogStage::GAME_ENDLESS) {
        vexa::Configuration* config = vexa::Configuration::getInstance();
        return config ? config->getValue("wujinMapPath").asString() : std::string();
    }
    return GameEnterScene::kTutorialLevel;
}

/** The dialog the player sees on a stage's scene, under any other. */
int stageBackdrop(DialogStage stage) {
    switch (stage) {
    case DialogStage::LOGO:
        return DT_LOGO;
    case DialogStage::ENTRY:
        return DT_ENTER;
    case DialogStage::MENU:
        return DT_MAIN;
    case DialogStage::GAME:
    case DialogStage::GAME_ENDLESS:
        return DT_GAME_MAIN;
    }
    return 0;
}

vexa::Scene* createStageScene(DialogStage stage) {
    switch (stage) {
    case DialogStage::LOGO:
        return LogoScene::create();
    case DialogStage::ENTRY:
        return GameEnterScene::create();
    case DialogStage::MENU:
        return StartScene::create();
    case DialogStage::GAME:
    case DialogStage::GAME_ENDLESS:
        return GameScene::create(stageLevel(stage));
    }
    return nullptr;
}

} // namespace

bool CSceneMgr::startDialogStage(int type, std::string* error) {
    const DialogTypeRow* row = findDialogType(type);
    if (!row) {
        if (error) *error = "there is no dialog type " + std::to_string(type);
        return false;
    }
    if (!row->isBuilt()) {
        if (error)
            *error = "dialog type " + std::to_string(type) + " (" + row->className + ") is not built yet";
        return false;
    }
    if (row->stage != DialogStage::LOGO)
        if (CResMgr* res = CResMgr::getInstance()) res->init();
    vexa::Scene* scene = createStageScene(row->stage);
    if (!scene) {
        if (error)
            *error = std::string("the scene of dialog type ") + std::to_string(type) + " (" + row->className +
                     ") cannot be built";
        return false;
    }
    runScene(scene);
    _stageType = type;
    _stageScene = scene;
    // Shown on the scene's first update, over what the player sees there (the entry screen
    // under the exit dialog, the HUD under a pause dialog: the screen's own dialog, shown here
    // when the scene's flow would have gone on without it), unless the scene shows it itself.
    const int backdrop = stageBackdrop(row->stage);
    scene->scheduleOnce(
        [type, backdrop](float) {
            CUISystem* ui = CUISystem::getInstance();
            if (!ui) return;
            if (backdrop != type && !ui->isDialogOpen(backdrop)) ui->showDialog(backdrop);
            if (!ui->isDialogOpen(type))
                if (CBaseUIDialog* dialog = ui->showDialog(type)) dialog->onDialogStage();
        },
        0.0f, "dialogStage");
    return true;
}

vexa::Scene* CSceneMgr::getCurScene() const {
    vexa::Director* director = vexa::Director::peekInstance();
    return director ? director->getRunningScene() : nullptr;
}

int CSceneMgr::getCurSceneType() const {
    vexa::Scene* scene = getCurScene();
    return scene ? scene->getTag() : -1;
}

vexa::Rect CSceneMgr::getGameVisRect() const {
    vexa::Director* director = vexa::Director::getInstance();
    vexa::Vec2 origin = director->getVisibleOrigin();
    vexa::Size size = director->getVisibleSize();
    return vexa::Rect(origin.x, origin.y, size.width, size.height);
}
