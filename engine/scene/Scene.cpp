#include "engine/scene/Scene.h"

#include "engine/base/Director.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <new>

namespace vexa {

Scene::Scene() {
    _attachedScene = this;
}

Scene::~Scene() {
    // Children go before the world so that their bodies can leave it.
    removeAllChildrenWithCleanup(true);
    _physicsWorld.reset();
}

Scene* Scene::create() {
    Scene* s = new (std::nothrow) Scene();
    if (s && s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scene* Scene::createWithPhysics() {
    Scene* s = new (std::nothrow) Scene();
    if (s && s->initWithPhysics()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    if (_defaultCamera) return true;
    _defaultCamera = Camera::createDefaultCamera();
    if (!_defaultCamera) return false;
    addChild(_defaultCamera);
    return true;
}

bool Scene::initWithPhysics() {
    _physicsWorld = std::unique_ptr<PhysicsWorld>(new (std::nothrow) PhysicsWorld(this));
    if (!_physicsWorld) return false;
    return init();
}

const std::vector<Camera*>& Scene::getCameras() const {
    if (_camerasDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->getDepth() < b->getDepth(); });
        _camerasDirty = false;
    }
    return _cameras;
}

void Scene::registerCamera(Camera* camera) {
    if (std::find(_cameras.begin(), _cameras.end(), camera) != _cameras.end()) return;
    _cameras.push_back(camera);
    _camerasDirty = true;
}

void Scene::unregisterCamera(Camera* camera) {
    _cameras.erase(std::remove(_cameras.begin(), _cameras.end(), camera), _cameras.end());
    if (camera == _defaultCamera) _defaultCamera = nullptr;
}

void Scene::stepPhysics(float dt) {
    if (_physicsWorld) _physicsWorld->step(dt);
}

void Scene::onEnter() {
    // A scene built before the window changed (a loading scene builds the next one ahead)
    // catches up with the window before anything of it runs.
    if (getContentSize() != Director::getInstance()->getWinSize()) onProjectionChanged();
    Node::onEnter();
}

void Scene::onProjectionChanged() {
    setContentSize(Director::getInstance()->getWinSize());
    if (_defaultCamera) _defaultCamera->initDefault();
    // Other cameras made like the default one (an interface camera) follow the window too;
    // those with a projection of their own keep it.
    for (Camera* camera : _cameras)
        if (camera != _defaultCamera && camera->followsWindow()) camera->initDefault();
}

} // namespace vexa
