#pragma once
// LoadingScene (tag 301): the transition between two screens. It shows the loading layout
// and, after 0.3 s, frees what the previous screen left cached (armature data, unused sprite
// frames and textures, the layout loader's cache) and calls its factory for the next scene,
// once; from 0.5 s on, and at the earliest on the frame after that build, it runs that scene.
// A factory that gives no scene leads to the main menu instead (built directly, so a menu that
// cannot be built either leaves the loading screen up rather than looping).

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

#include <functional>

class LoadingScene : public vexa::Scene {
public:
    /** Makes the next scene (autoreleased), or gives null. */
    using SceneFactory = std::function<vexa::Scene*()>;

    /** The layout of both loading scenes and the z-order it is shown at. */
    static constexpr const char* kLayoutFile = "uiLoading.csb";
    static constexpr int kLayoutZOrder = 100;
    /** When the next scene is built and when the switch may come, seconds after entering. */
    static constexpr float kBuildAfter = 0.3f;
    static constexpr float kSwitchAfter = 0.5f;

    /** A loading scene for factory (which must not be empty), autoreleased; null when its init
     *  fails. */
    static LoadingScene* createScene(SceneFactory factory);
    ~LoadingScene() override;

    bool init(SceneFactory factory);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    /** Seconds since the scene entered the stage. */
    float getElapsed() const { return _elapsed; }
    /** True once the factory ran (whatever it gave). */
    bool hasBuilt() const { return _built; }
    /** The scene built and not yet run, or null. */
    vexa::Scene* getNextScene() const { return _nextScene.get(); }

    /** The loading layout, sized to the visible size, with its animations running: "Image_tm1"
     *  glows additively and fades out and in every 2 s, "Image_cld", "Image_clx1" and
     *  "Image_clx2" turn once every 2 s. Null when the layout does not load. */
    static vexa::Node* createLoadingLayout();
    /** What both loading scenes free before they build the next scene: the armature data and
     *  the sprite frames nothing uses. */
    static void releaseCachesBeforeBuild();
    /** What they free after it: the textures nothing uses and the layout loader's cache. */
    static void releaseCachesAfterBuild();

protected:
    LoadingScene() = default;
    // Brought in so that init(...) above does not hide the base scene's init().
    using vexa::Scene::init;

private:
    SceneFactory _factory;
    vexa::RefPtr<vexa::Scene> _nextScene; // built and waiting for the switch
    float _elapsed = 0.0f;                // seconds on stage
    bool _built = false;
};
