#pragma once
// GameLoadingScene (tag 301): the transition into a level. It shows the loading layout, waits
// two frames, frees what the previous screen left cached and builds the level's GameScene on
// the third; then it loads the bone-armature files the configuration lists ("iLoadArmPath")
// on the loader thread, and runs the game scene on the frame after every file has reported
// (loaded or failed), or after kMaxArmWaitFrames without that. An empty list switches on the
// frame after the build. A level that cannot be built leads to the main menu.

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

#include <string>

class GameScene;

class GameLoadingScene : public vexa::Scene {
public:
    /** The loading steps. */
    enum Step { STEP_WAIT = 0, STEP_LOAD = 1, STEP_LOADING = 2, STEP_SWITCH = 3 };
    /** Frames the armature loads may take before the level starts without the rest. */
    static constexpr int kMaxArmWaitFrames = 300;

    /** A loading scene for the level file path, autoreleased; null when its init fails. */
    static GameLoadingScene* createScene(const std::string& path);
    ~GameLoadingScene() override;

    bool init(const std::string& path);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    /** Progress of the armature loads (the fraction of the batch done). */
    void loadArmCallBack(float percent);

    const std::string& getLevelPath() const { return _path; }
    int getStep() const { return _step; }
    /** The built game scene (null before the build, or when the level could not be built). */
    GameScene* getGameScene() const { return _gameScene.get(); }
    /** Armature files asked for and reports received. */
    int getArmRequested() const { return _armRequested; }
    int getArmReported() const { return _armReported; }

protected:
    GameLoadingScene() = default;
    // Brought in so that init(...) above does not hide the base scene's init().
    using vexa::Scene::init;

private:
    /** Starts the loads of the listed armature files; false when the list is empty. */
    bool startArmatureLoads();
    /** Runs the game scene (the main menu when the level could not be built), once. */
    void runNextScene();

    std::string _path;
    int _step = STEP_WAIT;
    float _elapsed = 0.0f; // seconds, reset when the game scene is built
    int _frames = 0;       // frames in the current wait
    vexa::RefPtr<GameScene> _gameScene;
    int _armRequested = 0;
    int _armReported = 0;
};
