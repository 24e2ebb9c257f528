#include "host/DemoScene.h"

#include "host/InputRouter.h"
#include "support/EngineFixture.h"

#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontCache.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using hoplahost::InputRouter;

namespace {

// The demo scene run by the real director through the offscreen backend, fed like a window.
class DemoSceneTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        EngineFixture::SetUp();
        renderer = vexa::OffscreenRenderer::create(648, 1080);
        ASSERT_TRUE(renderer);
        director->setRenderer(renderer.get());
        director->setAccelerometerEnabled(true);
        demo = hoplahost::createDemoScene();
        ASSERT_TRUE(demo);
        director->replaceScene(demo);
        step();
        input = std::make_unique<InputRouter>(director);
    }
    void TearDown() override {
        input.reset();
        director->setRenderer(nullptr);
        vexa::SpriteFrameCache::destroyInstance();
        vexa::BitmapFont::purgeCache();
        EngineFixture::TearDown();
        vexa::FontCache::destroyInstance();
        renderer.reset();
        vexa::FileUtils::destroyInstance();
    }
    // The first node of that name under root, depth first.
    static vexa::Node* find(vexa::Node* root, const std::string& name) {
        if (root->getName() == name) return root;
        for (vexa::Node* child : root->getChildren())
            if (vexa::Node* hit = find(child, name)) return hit;
        return nullptr;
    }
    static vexa::Vec2 worldOf(vexa::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    std::unique_ptr<vexa::OffscreenRenderer> renderer;
    std::unique_ptr<InputRouter> input;
    vexa::Scene* demo = nullptr; // held by the director
};

TEST_F(DemoSceneTest, TapsSpaceAndTiltReachTheScene) {
    vexa::Node* hero = find(demo, "hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(find(demo, "tap"), nullptr);

    // A tap leaves a ring where it landed (design coordinates, origin bottom left).
    input->touchDown(vexa::Vec2(120, 650));
    input->touchUp(vexa::Vec2(120, 650));
    step();
    vexa::Node* ring = find(demo, "tap");
    ASSERT_TRUE(ring);
    EXPECT_NEAR(worldOf(ring).x, 120, 0.01);
    EXPECT_NEAR(worldOf(ring).y, 650, 0.01);
    step(20);
    EXPECT_EQ(find(demo, "tap"), nullptr) << "the ring fades and goes";

    // Space spins the character.
    input->keyDown(vexa::EventKeyboard::KeyCode::KEY_SPACE);
    input->keyUp(vexa::EventKeyboard::KeyCode::KEY_SPACE);
    step(5);
    EXPECT_GT(hero->getRotation(), 10.0f);

    // A tilt to the right steers it right, up to a limit.
    const float x0 = worldOf(hero).x;
    input->tilt(0.6, 0.0);
    step(15);
    const float x1 = worldOf(hero).x;
    EXPECT_NEAR(x1 - x0, 0.6 * 3.5 * 60 * 0.5, 3.0);
    step(90);
    EXPECT_LT(worldOf(hero).x, 648.0f - 60.0f) << "stays on screen";
}

TEST_F(DemoSceneTest, AResizedWindowStillShowsTheWholePicture) {
    // A window wider than tall: the visible height drops to 567 units and the eye comes within
    // 500 units of the world; the sky still fills the view and nothing falls before the near
    // plane, so no pixel is left at the clear colour, and every layer still draws.
    const unsigned int drawCalls = renderer->getLastFrameStats().drawCalls;
    director->setRenderer(nullptr);
    renderer = vexa::OffscreenRenderer::create(800, 700);
    director->setRenderer(renderer.get());
    director->getView()->setFrameSize(800, 700);
    step();
    vexa::Image frame;
    ASSERT_TRUE(renderer->captureFrame(frame));
    int black = 0;
    for (int y = 0; y < frame.getHeight(); y += 10)
        for (int x = 0; x < frame.getWidth(); x += 10)
            if (frame.getPixelRGBA(x, y) == 0x000000FFu) ++black;
    EXPECT_EQ(black, 0);
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, drawCalls);
}

} // namespace
