#include "game/app/scenes/GameScene.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "engine/base/Director.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <new>

GameScene* GameScene::create(const std::string& path) {
    auto* scene = new (std::nothrow) GameScene();
    if (scene && scene->init(path)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

GameScene::GameScene() = default;

GameScene::~GameScene() {
    if (_projectionListener)
        if (CEventMgr* bus = CEventMgr::_singleton) bus->removeEventListener(_projectionListener.get());
}

bool GameScene::init(const std::string& path) {
    if (!vexa::Scene::initWithPhysics()) return false;
    _path = path;
    setTag(CSceneMgr::kGameSceneTag);
    applyGameProjection();
    if (vexa::Camera* camera = getDefaultCamera()) camera->setLocalZOrder(kCameraZOrder);
    CGameWorldMgr* worlds = CGameWorldMgr::getInstance();
    CGameWorld* world = worlds ? worlds->newGameWorld(path) : nullptr;
    // No level, no game: the caller goes on without this scene.
    if (!world || !world->getRootNode()) return false;
    _world.reset(world);
    addChild(world->getRootNode(), kWorldZOrder);
    if (vexa::PhysicsWorld* physics = getPhysicsWorld()) physics->setGravity(vexa::Vec2(0.0f, kGravityY));
    if (CUISystem* ui = CUISystem::getInstance()) ui->changeScene(this);
    return true;
}

void GameScene::applyGameProjection() {
    vexa::Camera* camera = getDefaultCamera();
    if (!camera) return;
    vexa::Director* director = vexa::Director::getInstance();
    const vexa::Size win = director->getWinSize();
    // The far plane reaches the third layer (z -1000) at the design height; a view shorter
    // than that (a wide window) keeps the design height's reach instead of cutting it away.
    const float reach = std::max(win.height, kDesignHeight) * 0.5f + kFarPlaneExtra;
    camera->initPerspective(kFieldOfView, win.width / win.height, kNearPlane, director->getZEye() + reach);
}

void GameScene::onProjectionChanged() {
    vexa::Scene::onProjectionChanged();
    applyGameProjection();
}

void GameScene::onEnter() {
    vexa::Scene::onEnter();
    // A resize re-applies exactly the projection of init (the same near and far planes), so
    // the deepest layer is never cut away after the window changed.
    if (!_projectionListener) {
        _projectionListener.reset(vexa::EventListenerCustom::create(
            vexa::Director::EVENT_PROJECTION_CHANGED, [this](vexa::EventCustom*) { applyGameProjection(); }));
        if (_projectionListener)
            if (CEventMgr* bus = CEventMgr::getInstance())
                bus->addEventListenerWithFixedPriority(_projectionListener.get(), 10);
    }
    if (CUISystem* ui = CUISystem::getInstance()) ui->showDialog(DT_GAME_MAIN);
    if (_world) _world->start();
}

void GameScene::onExit() {
    if (_projectionListener) {
        if (CEventMgr* bus = CEventMgr::_singleton) bus->removeEventListener(_projectionListener.get());
        _projectionListener.reset();
    }
    if (_world) _world->end();
    vexa::Scene::onExit();
}

void GameScene::restart() {
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(GameLoadingScene::createScene(_path));
}
