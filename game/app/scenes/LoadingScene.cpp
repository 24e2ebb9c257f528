/*
 * Bridges two screens by building the next one behind a loading layout. update adds up frame times
 * and passes through two stages: the factory's result is stored in _nextScene, then a later frame
 * hands it to the scene manager. The layout and cache helpers are static because GameLoadingScene
 * uses them too, with its own frame-counted steps.
 */
#include "game/app/scenes/LoadingScene.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/StartScene.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionAppearance.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"

#include <cassert>
#include <new>

LoadingScene* LoadingScene::createScene(SceneFactory factory) {
    // Checked in debug builds only; in a release build an empty factory gets through, and update
    // then treats it like one that returned null.
    assert(factory && "LoadingScene::createScene needs a factory that makes the next scene");
    auto* scene = new (std::nothrow) LoadingScene();
    if (scene && scene->init(std::move(factory))) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

LoadingScene::~LoadingScene() = default;

bool LoadingScene::init(SceneFactory factory) {
    if (!vexa::Scene::init()) return false;
    setTag(CSceneMgr::kLoadingSceneTag);
    _factory = std::move(factory);
    _nextScene.reset();
    _elapsed = 0.0f;
    if (vexa::Node* layout = createLoadingLayout()) addChild(layout, kLayoutZOrder);
    return true;
}

void LoadingScene::onEnter() {
    vexa::Scene::onEnter();
    scheduleUpdate();
}

void LoadingScene::onExit() {
    unscheduleUpdate();
    vexa::Scene::onExit();
}

// Build and switch never share a frame, however long it is. If the first update brings dt = 0.6,
// the switch test fails because _nextScene is still null, the build runs, and the next update
// makes the switch.
void LoadingScene::update(float dt) {
    _elapsed += dt;
    // The switch is tested first, so it comes at the earliest on the frame after the build.
    if (_elapsed >= kSwitchAfter && _nextScene) {
        unscheduleUpdate();
        // Moving the reference to a local empties the member while keeping the scene alive through
        // the runScene call.
        vexa::RefPtr<vexa::Scene> next = std::move(_nextScene);
        if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(next.get());
        return;
    }
    if (_elapsed > kBuildAfter && !_built) {
        // Set before the factory runs and whatever it gives, so a failed build is not tried again
        // on every frame.
        _built = true;
        releaseCachesBeforeBuild();
        vexa::Scene* next = _factory ? _factory() : nullptr;
        // A next screen that cannot be built leads to the main menu rather than to no scene.
        if (!next) next = StartScene::create();
        // The new scene is autoreleased, so this reference has to carry it over to the later frame
        // that runs it.
        _nextScene.reset(next);
        releaseCachesAfterBuild();
    }
}

vexa::Node* LoadingScene::createLoadingLayout() {
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* layout = reader ? reader->createNode(kLayoutFile) : nullptr;
    if (!layout) return nullptr;
    vexa::ui::Helper::setSizeAndLayout(layout, vexa::Director::getInstance()->getVisibleSize());
    if (vexa::Node* glow = vexa::ui::Helper::seekNodeByName(layout, "Image_tm1")) {
        const vexa::BlendFunc additive{vexa::BlendFactor::ONE, vexa::BlendFactor::ONE};
        // The node may be either an image widget or a plain sprite, so both casts are tried and
        // the one that fits sets the blending.
        if (auto* image = dynamic_cast<vexa::ui::ImageView*>(glow)) image->setBlendFunc(additive);
        if (auto* sprite = dynamic_cast<vexa::Sprite*>(glow)) sprite->setBlendFunc(additive);
        glow->runAction(vexa::RepeatForever::create(
            vexa::Sequence::create({vexa::FadeOut::create(1.0f), vexa::FadeIn::create(1.0f)})));
    }
    // A full turn ends at the angle it began with, so the endless repeat shows no jump. Names the
    // layout lacks are skipped.
    for (const char* name : {"Image_cld", "Image_clx1", "Image_clx2"})
        if (vexa::Node* wheel = vexa::ui::Helper::seekNodeByName(layout, name))
            wheel->runAction(vexa::RepeatForever::create(vexa::RotateBy::create(2.0f, 360.0f)));
    return layout;
}

void LoadingScene::releaseCachesBeforeBuild() {
    vexa::ArmatureDataManager::destroyInstance();
    vexa::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

// Textures are swept only once the next scene exists, so those it already holds count as used and
// are not loaded a second time.
void LoadingScene::releaseCachesAfterBuild() {
    if (vexa::TextureCache* textures = vexa::Director::getInstance()->getTextureCache())
        textures->removeUnusedTextures();
    vexa::ui::LayoutReader::destroyInstance();
}
