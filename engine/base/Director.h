#pragma once
// Director: the frame. It owns the scheduler, the action manager, the event dispatcher and the
// texture cache, holds the view and the running scene, and advances the game by one fixed
// frame interval per mainLoop() in this order:
//   1. input events queued by the host since the last frame are dispatched;
//   2. functions queued for the main thread run (those queued meanwhile wait a frame);
//   3. scheduler updates and timers; 4. actions;
//   5. a pending scene switch (old scene exits, new scene enters);
//   6. the physics step of the running scene;
//   7. drawing; 8. the after-draw event;
//   9. a scene switch requested since step 5, then the autorelease pool drains.
// One instance per process, on the main thread (destroyInstance() for tests and exit).

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <functional>
#include <memory>
#include <vector>

namespace vexa {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class View;

class Director {
public:
    /** Custom event fired after every frame's drawing (step 8). */
    static constexpr const char* EVENT_AFTER_DRAW = "director_after_draw";
    /** Custom event fired after the projection was recomputed (a frame size or design
     *  resolution change). */
    static constexpr const char* EVENT_PROJECTION_CHANGED = "director_projection_changed";

    static Director* getInstance();
    /** The instance if it exists, without creating one. */
    static Director* peekInstance() { return s_instance; }
    /** Ends the running scene and frees everything the director owns. */
    static void destroyInstance();

    // ---- view -------------------------------------------------------------------------
    View* getView() const { return _view; }
    void setView(View* view);
    /** The design size after the fixed-width policy (equal to the visible size). */
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /** Distance of the default camera from the z = 0 plane: (H / 2) / tan 30 degrees. */
    float getZEye() const;
    /** Called by the view when its frame size or design resolution changed. */
    void onViewChanged(View* view);

    // ---- time -------------------------------------------------------------------------
    /** The frame interval in seconds (the game sets (double)(1.0f / 30)). */
    void setAnimationInterval(double interval) { _interval = interval > 0.0 ? interval : _interval; }
    double getAnimationInterval() const { return _interval; }
    /** The delta of the current frame: always the frame interval. */
    float getDeltaTime() const { return static_cast<float>(_interval); }
    /** Frames run so far. */
    unsigned long long getTotalFrames() const { return _frames; }

    // ---- scenes -----------------------------------------------------------------------
    /** The first scene; it enters at step 5 of the next frame. */
    void runWithScene(Scene* scene);
    /** Replaces the running scene at step 5 of this frame, or at step 9 when asked after
     *  step 5. The last request of a frame wins. */
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    /** True while a requested scene waits for its switch (step 5 or 9). */
    bool hasPendingScene() const { return _nextScene != nullptr; }
    /** The running scene leaves the stage (its exit callbacks fire) and is let go, with a scene
     *  waiting for its switch, and the autorelease pool drains: at program exit the game's
     *  scenes and everything they hold go while the services and the game's managers still
     *  exist. Afterwards there is no running scene. */
    void endScenes();

    /** Paused: scheduler, actions and physics stand still; input and drawing go on. */
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    /** Stops the frame loop: mainLoop() does nothing until startAnimation(). */
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    /** Asks the host to end the program after this frame. */
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

    /** One frame of the fixed interval (see the order above). */
    void mainLoop();

    // ---- services ---------------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    TextureCache* getTextureCache() const { return _textureCache.get(); }
    /** The renderer used at step 7 (not owned; null draws nothing). */
    /** The renderer that draws the frames (not owned; null draws nothing); the texture cache
     *  uploads new textures to it. */
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return _renderer; }
    void setAccelerometerEnabled(bool enabled) { _accelerometer = enabled; }
    bool isAccelerometerEnabled() const { return _accelerometer; }

    /** Queues an input event for step 1 of the next frame (main thread). */
    void queueInputEvent(std::function<void()> dispatch);

    /** Optional hook between steps, for hosts that measure (step number, before = true). */
    void setStepObserver(std::function<void(int step, bool before)> observer) {
        _stepObserver = std::move(observer);
    }

private:
    Director();
    ~Director();
    void switchScene();
    void observe(int step, bool before) {
        if (_stepObserver) _stepObserver(step, before);
    }

    View* _view = nullptr;          // retained
    Scene* _runningScene = nullptr; // retained
    Scene* _nextScene = nullptr;    // retained
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<TextureCache> _textureCache;
    Renderer* _renderer = nullptr;
    double _interval = static_cast<double>(1.0f / 30);
    unsigned long long _frames = 0;
    bool _paused = false;
    bool _animating = true;
    bool _ending = false;
    bool _accelerometer = false;
    std::vector<std::function<void()>> _inputQueue;
    std::function<void(int, bool)> _stepObserver;

    static Director* s_instance;
};

} // namespace vexa
