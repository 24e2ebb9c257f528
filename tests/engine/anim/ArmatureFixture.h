#pragma once
// A fixture for armature and particle tests: the real director with a 648 x 1080 view and a
// running scene, stepped one fixed frame at a time, and a temporary content root holding two
// images ("red.png" 20 x 10, "blue.png" 40 x 30) and the armature file "hero.ExportJson"
// (see kHeroFile). The data manager, the caches and the director go down after each test.

#include "support/TestSupport.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Color.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animtest {

// An armature "hero": a "body" bone (two displays: red, blue; one square collider) with an
// "arm" child drawn behind it, and three movements: "walk" (10 frames, looping, a "step"
// event at frame 5), "jump" (6 frames, once, switching the body to the blue display at frame
// 3) and "land" (4 frames, once).
inline const char* const kHeroFile = R"({
  "format": "hopla-armature", "version": 1, "frameRate": 30,
  "armatures": [{
    "name": "hero",
    "bones": [
      {"name": "body", "x": 100, "y": 50, "displays": [{"image": "red.png"}, {"image": "blue.png"}],
       "colliders": [[[-10, -5], [10, -5], [10, 5], [-10, 5]]]},
      {"name": "arm", "parent": "body", "x": 10, "y": 0, "z": -1, "displays": [{"image": "blue.png"}]}
    ]
  }],
  "animations": [{
    "name": "hero",
    "movements": [
      {"name": "walk", "duration": 10, "loop": true,
       "bones": {"body": [{"frame": 0, "x": 100, "y": 50},
                          {"frame": 5, "x": 120, "y": 60, "rotation": 30, "scaleX": 2, "opacity": 128},
                          {"frame": 10, "x": 100, "y": 50}]},
       "events": [{"frame": 5, "name": "step", "bone": "body"}]},
      {"name": "jump", "duration": 6,
       "bones": {"body": [{"frame": 0, "displayIndex": 0}, {"frame": 3, "displayIndex": 1}]}},
      {"name": "land", "duration": 4}
    ]
  }]
})";

class ArmatureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vexa::FileUtils::destroyInstance();
        vexa::FileUtils::getInstance()->setResourceRoot(dir.path());
        director = vexa::Director::getInstance();
        vexa::View* view = vexa::View::create("anim-test");
        view->setFrameSize(648, 1080);
        view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
        director->setView(view);
        director->setAnimationInterval(static_cast<double>(1.0f / 30));
        scene = vexa::Scene::create();
        director->runWithScene(scene);
        step();
        writeImage("red.png", 20, 10, vexa::Color4B(255, 0, 0, 255));
        writeImage("blue.png", 40, 30, vexa::Color4B(0, 0, 255, 255));
        write("hero.ExportJson", kHeroFile);
    }

    void TearDown() override {
        vexa::ArmatureDataManager::destroyInstance();
        vexa::ArmatureDataManager::setAsyncDeterministic(true);
        vexa::Director::destroyInstance();
        vexa::SpriteFrameCache::destroyInstance();
        vexa::FileUtils::destroyInstance();
        vexa::AutoreleasePool::getInstance().clear();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director->mainLoop();
    }

    void write(const std::string& name, const std::string& text) {
        testsupport::writeFile(dir.file(name), text);
    }

    void writeImage(const std::string& name, int w, int h, const vexa::Color4B& c) {
        std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        ASSERT_TRUE(vexa::Image(w, h, std::move(px)).saveToPNG(dir.file(name)));
    }

    /** Loads hero.ExportJson and adds a "hero" armature to the scene. */
    vexa::Armature* addHero() {
        EXPECT_TRUE(vexa::ArmatureDataManager::getInstance()->addArmatureFileInfo("hero.ExportJson"))
            << vexa::ArmatureDataManager::getInstance()->getLastError();
        vexa::Armature* a = vexa::Armature::create("hero");
        if (a) scene->addChild(a);
        return a;
    }

    testsupport::TempDir dir;
    vexa::Director* director = nullptr;
    vexa::Scene* scene = nullptr;
};

} // namespace animtest
