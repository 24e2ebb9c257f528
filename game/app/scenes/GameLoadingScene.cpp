#include "game/app/scenes/GameLoadingScene.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameScene.h"
#include "game/app/scenes/LoadingScene.h"
#include "game/app/scenes/StartScene.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Configuration.h"

#include <new>

GameLoadingScene* GameLoadingScene::createScene(const std::string& path) {
    auto* scene = new (std::nothrow) GameLoadingScene();
    if (scene && scene->init(path)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

GameLoadingScene::~GameLoadingScene() {
    // Loads still on their way must not report to a scene that is gone.
    vexa::ArmatureDataManager::cancelAsyncCallbacks(this);
}

bool GameLoadingScene::init(const std::string& path) {
    if (!vexa::Scene::init()) return false;
    setTag(CSceneMgr::kLoadingSceneTag);
    _path = path;
    _step = STEP_WAIT;
    _frames = 0;
    _elapsed = 0.0f;
    _gameScene.reset();
    if (vexa::Node* layout = LoadingScene::createLoadingLayout())
        addChild(layout, LoadingScene::kLayoutZOrder);
    return true;
}

void GameLoadingScene::onEnter() {
    vexa::Scene::onEnter();
    scheduleUpdate();
}

void GameLoadingScene::onExit() {
    unscheduleUpdate();
    vexa::Scene::onExit();
}

void GameLoadingScene::update(float dt) {
    _elapsed += dt;
    const int framesBefore = _frames++;
    switch (_step) {
    case STEP_WAIT:
        // Two idle frames first, so the loading screen shows before the work begins.
        if (framesBefore >= 2) {
            _frames = 0;
            _elapsed = 0.0f;
            LoadingScene::releaseCachesBeforeBuild();
            _gameScene.reset(GameScene::create(_path));
            LoadingScene::releaseCachesAfterBuild();
            // Without a game scene there is nothing to load for: the menu follows.
            _step = _gameScene ? STEP_LOAD : STEP_SWITCH;
        }
        break;
    case STEP_LOAD:
        _step = STEP_LOADING;
        _frames = 0;
        // Nothing to load: the level starts on this frame, the one after the build.
        if (!startArmatureLoads()) {
            _step = STEP_SWITCH;
            runNextScene();
        }
        break;
    case STEP_LOADING:
        // A load that never reports must not keep the player on this screen.
        if (_frames > kMaxArmWaitFrames) _step = STEP_SWITCH;
        break;
    case STEP_SWITCH:
        runNextScene();
        break;
    default:
        break;
    }
}

void GameLoadingScene::runNextScene() {
    unscheduleUpdate();
    vexa::RefPtr<GameScene> game = std::move(_gameScene);
    CSceneMgr* scenes = CSceneMgr::getInstance();
    if (!scenes) return;
    if (game)
        scenes->runScene(game.get());
    else
        scenes->runScene(StartScene::createScene());
}

bool GameLoadingScene::startArmatureLoads() {
    vexa::Configuration* config = vexa::Configuration::getInstance();
    const vexa::Value list = config ? config->getValue("iLoadArmPath") : vexa::Value();
    if (list.getType() != vexa::Value::Type::VECTOR || list.asValueVector().empty()) return false;
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    if (!arms) return false;
    _armRequested = 0;
    _armReported = 0;
    for (const vexa::Value& file : list.asValueVector())
        if (file.getType() == vexa::Value::Type::STRING && !file.asString().empty()) ++_armRequested;
    if (_armRequested == 0) return false;
    for (const vexa::Value& file : list.asValueVector())
        if (file.getType() == vexa::Value::Type::STRING && !file.asString().empty())
            arms->addArmatureFileInfoAsync(
                file.asString(), [this](float percent) { loadArmCallBack(percent); }, this);
    return true;
}

void GameLoadingScene::loadArmCallBack(float percent) {
    ++_armReported;
    // Every file reports once, loaded or failed; the batch's fraction reaches 1.0 with the last.
    if (_step == STEP_LOADING && (percent >= 1.0f || _armReported >= _armRequested)) _step = STEP_SWITCH;
}
