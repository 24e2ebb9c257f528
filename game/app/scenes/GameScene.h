#pragma once
// GameScene (tag 101): the scene of one run, with a physics world (gravity (0, -520)). Its
// init asks the world manager for the level's world and fails without one; the world's root
// is its child at z-order 1, seen through the scene's perspective camera (fov 60, near 600,
// far eye distance + H / 2 + 500 with H at least 1080, so the third layer at z -1000 stays
// inside). The camera gets that projection again whenever the window changes. On stage it shows the HUD
// (dialog 2) and starts the world; leaving the stage ends the world. The scene keeps the world referenced
// until it dies.

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

#include <string>

namespace vexa {
class EventListenerCustom;
} // namespace vexa

class CGameWorld;

class GameScene : public vexa::Scene {
public:
    static constexpr float kFieldOfView = 60.0f;
    static constexpr float kNearPlane = 600.0f;
    /** How far the far plane lies beyond the default camera's (eye distance + H / 2), with H
     *  at least the design height. */
    static constexpr float kFarPlaneExtra = 500.0f;
    static constexpr float kDesignHeight = 1080.0f;
    static constexpr float kGravityY = -520.0f;
    /** Z-order of the world's root and local z-order of the scene's camera. */
    static constexpr int kWorldZOrder = 1;
    static constexpr int kCameraZOrder = -100;

    /** The game scene of the level file path, autoreleased; null when the level cannot be
     *  built. */
    static GameScene* create(const std::string& path);
    ~GameScene() override;

    bool init(const std::string& path);
    void onEnter() override;
    void onExit() override;
    /** The window changed: the cameras follow it and the game camera gets its projection
     *  again. */
    void onProjectionChanged() override;

    /** Runs a new loading scene for the same level. */
    void restart();

    const std::string& getLevelPath() const { return _path; }
    CGameWorld* getGameWorld() const { return _world.get(); }
    /** Gives the default camera the game's perspective for the current window. */
    void applyGameProjection();

protected:
    GameScene();
    // Brought in so that init(...) above does not hide the base scene's init().
    using vexa::Scene::init;

private:
    std::string _path;
    vexa::RefPtr<CGameWorld> _world;
    vexa::RefPtr<vexa::EventListenerCustom> _projectionListener; // while on stage
};
