/*
 * Runs the game frame by frame and holds the services and scenes a frame works on. Scene changes
 * are requests: runWithScene and replaceScene only park a retained scene in _nextScene, and
 * mainLoop hands it to switchScene at two fixed points, so a request never swaps a scene out while
 * the scheduler, the actions, the physics or the renderer are at work on it. _view, _runningScene
 * and _nextScene each own one reference, which moves along with the pointer in a switch.
 */
#include "engine/base/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/base/View.h"
#include "engine/io/WallClock.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <new>

namespace vexa {

Director* Director::s_instance = nullptr;

Director* Director::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) Director();
    return s_instance;
}

void Director::setRenderer(Renderer* renderer) {
    _renderer = renderer;
    if (_textureCache) _textureCache->setRenderer(renderer);
}

void Director::destroyInstance() {
    // s_instance stays set while the destructor runs, so scene exits that ask for the director
    // still get this one; if it were cleared first, getInstance() would make a second.
    delete s_instance;
    s_instance = nullptr;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()), _textureCache(std::make_unique<TextureCache>()) {
    s_instance = this;
}

Director::~Director() {
    // Scenes go first: their nodes unschedule and unregister themselves from the services.
    endScenes();
    _inputQueue.clear();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    AutoreleasePool::getInstance().clear();
    _textureCache.reset();
    safeRelease(_view);
    AutoreleasePool::getInstance().clear();
}

void Director::endScenes() {
    if (_runningScene) {
        if (_runningScene->isRunning()) _runningScene->onExit();
        _runningScene->cleanup();
    }
    safeRelease(_runningScene);
    // Released after the exit callbacks, so a scene they requested through replaceScene() goes
    // too.
    safeRelease(_nextScene);
    AutoreleasePool::getInstance().clear();
}

void Director::setView(View* view) {
    if (view == _view) return;
    // The new view is retained before the old one is released, in case the old one holds the last
    // reference to it.
    safeRetain(view);
    safeRelease(_view);
    _view = view;
    if (_view) onViewChanged(_view);
}

Size Director::getWinSize() const {
    return _view ? _view->getDesignResolutionSize() : Size(648.0f, 1080.0f);
}
Size Director::getVisibleSize() const {
    return getWinSize();
}
Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

float Director::getZEye() const {
    // tan 30 degrees = 1 / sqrt(3)
    return getWinSize().height / 2.0f * std::sqrt(3.0f);
}

void Director::onViewChanged(View* view) {
    if (view != _view) return;
    // Cameras that follow the window are reset before any listener hears of the change.
    if (_runningScene) _runningScene->onProjectionChanged();
    _eventDispatcher->dispatchCustomEvent(EVENT_PROJECTION_CHANGED);
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == _nextScene) return;
    safeRetain(scene);
    safeRelease(_nextScene);
    _nextScene = scene;
}

void Director::switchScene() {
    Scene* next = _nextScene;
    // Cleared before any callback, so a replaceScene() made from onExit() or onEnter() stands as a
    // new request for the next switch point.
    _nextScene = nullptr;
    Scene* old = _runningScene;
    // Asking for the scene that already runs drops only the request's reference; the scene neither
    // exits nor enters again.
    if (old == next) {
        safeRelease(next);
        return;
    }
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    _runningScene = next; // takes over the reference of the request
    if (next) next->onEnter();
    // The old scene keeps its reference until the new one has entered, so it still exists during
    // onEnter().
    safeRelease(old);
}

void Director::queueInputEvent(std::function<void()> dispatch) {
    _inputQueue.push_back(std::move(dispatch));
}

void Director::mainLoop() {
    if (!_animating || _ending) return;
    const float dt = getDeltaTime();

    observe(1, true);
    std::vector<std::function<void()>> input;
    // The queue is swapped out, so an event queued by a handler waits for the next frame and
    // cannot disturb this loop.
    input.swap(_inputQueue);
    for (auto& fn : input)
        if (fn) fn();
    observe(1, false);

    observe(2, true);
    _scheduler->runFunctionsQueuedForMainThread();
    observe(2, false);

    observe(3, true);
    if (!_paused) _scheduler->update(dt);
    observe(3, false);

    observe(4, true);
    if (!_paused) _actionManager->update(dt);
    observe(4, false);

    observe(5, true);
    if (_nextScene) switchScene();
    observe(5, false);

    observe(6, true);
    if (!_paused && _runningScene) _runningScene->stepPhysics(dt);
    observe(6, false);

    observe(7, true);
    if (_renderer && _runningScene) _renderer->renderScene(_runningScene);
    observe(7, false);

    observe(8, true);
    _eventDispatcher->dispatchCustomEvent(EVENT_AFTER_DRAW);
    observe(8, false);

    observe(9, true);
    if (_nextScene) switchScene();
    AutoreleasePool::getInstance().clear();
    ++_frames;
    // A headless run's wall clock moves by exactly one frame step per frame.
    WallClock::advanceFrame(_interval);
    observe(9, false);
}

} // namespace vexa
