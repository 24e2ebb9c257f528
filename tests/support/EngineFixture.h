#pragma once
// EngineFixture: a fresh Director with a 648 x 1080 view and a running scene, stepped one
// fixed frame at a time. Everything is torn down after each test.

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = vexa::Director::getInstance();
        vexa::View* view = vexa::View::create("test");
        view->setFrameSize(648, 1080);
        view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
        director->setView(view);
        director->setAnimationInterval(static_cast<double>(1.0f / 30));
        scene = makeScene();
        director->runWithScene(scene);
        step(); // the scene enters at step 5 of the first frame
    }
    void TearDown() override {
        // The loader thread reads through FileUtils: it ends before a fixture drops that.
        vexa::ArmatureDataManager::destroyInstance();
        vexa::Director::destroyInstance();
        vexa::AutoreleasePool::getInstance().clear();
    }
    /** The scene the fixture runs; override for a physics scene. */
    virtual vexa::Scene* makeScene() { return vexa::Scene::create(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director->mainLoop();
    }

    vexa::Director* director = nullptr;
    vexa::Scene* scene = nullptr; // owned by the director once running
};

} // namespace testsupport
