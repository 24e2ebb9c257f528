// The physics outlines a renderer draws over a frame when asked (hopla --physics-debug): every
// shape in its category's colour, where the layer the default camera follows is drawn.
#include "engine/render/RenderFixture.h"

#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace vexa;
using rendertest::RenderFixture;

namespace {

class PhysicsOverlayTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        world = Scene::createWithPhysics();
        ASSERT_TRUE(world);
        Director::getInstance()->replaceScene(world);
        // A map-like box (category 4, red) centred at (200, 300), 100 x 40, and a ball
        // (category 2, sky blue) of radius 30 at (450, 600).
        PhysicsBody* box = PhysicsBody::createBox(Size(100, 40));
        box->setDynamic(false);
        box->setCategoryBitmask(4);
        PhysicsBody* ball = PhysicsBody::createCircle(30);
        ball->setGravityEnable(false);
        ball->setCategoryBitmask(2);
        for (auto [body, at] : {std::pair{box, Vec2(200, 300)}, std::pair{ball, Vec2(450, 600)}}) {
            Node* n = Node::create();
            n->setPosition(at);
            n->setPhysicsBody(body);
            world->addChild(n);
        }
        renderFrame();
    }
    Scene* world = nullptr;
};

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 77, 77, 255);      // category 4
const Color4B kSkyBlue(77, 191, 255, 255); // category 2

} // namespace

TEST_F(PhysicsOverlayTest, ShapesAreOutlinedInTheirCategoryColourWhenAsked) {
    EXPECT_COLOR_NEAR(pixelAt(150, 300), kBlack, 0); // off by default
    renderer->setPhysicsDebugDraw(true);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(150, 300), kRed, 3);     // the box's left edge
    EXPECT_COLOR_NEAR(pixelAt(200, 319.5f), kRed, 3);  // its top edge
    EXPECT_COLOR_NEAR(pixelAt(200, 300), kBlack, 0);   // outlines, not filled
    EXPECT_COLOR_NEAR(pixelAt(450, 630), kSkyBlue, 3); // the ball's top
    EXPECT_COLOR_NEAR(pixelAt(170, 250), kBlack, 0);

    // The camera follows a layer further back (the game moves it in z): the outlines stay
    // where that layer shows at scale 1, the same pixels.
    Camera* camera = world->getDefaultCamera();
    camera->setPositionZ(camera->getPositionZ() - 500.0f);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(150, 300), kRed, 3);
    EXPECT_COLOR_NEAR(pixelAt(450, 630), kSkyBlue, 3);

    // The world's own flag asks for them too.
    renderer->setPhysicsDebugDraw(false);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(150, 300), kBlack, 0);
    world->getPhysicsWorld()->setDebugDrawEnabled(true);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(150, 300), kRed, 3);
}

TEST(PhysicsDebugColors, EachCategoryBitHasItsColour) {
    const struct {
        unsigned int mask;
        Color4F colour;
    } cases[] = {
        {1, {0.30f, 1.00f, 0.30f, 1}},        {2, {0.30f, 0.75f, 1.00f, 1}},
        {4, {1.00f, 0.30f, 0.30f, 1}},        {8, {1.00f, 0.90f, 0.20f, 1}},
        {2 | 8, {0.30f, 0.75f, 1.00f, 1}},    {1u << 9, {0.30f, 0.75f, 1.00f, 1}}, // the lowest bit decides
        {0xFFFFFFFFu, {1.0f, 1.0f, 1.0f, 1}}, {0, {0.55f, 0.55f, 0.55f, 1}},
    };
    for (const auto& c : cases) {
        const Color4F got = PhysicsWorld::debugColorForCategory(c.mask);
        EXPECT_TRUE(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b) << c.mask;
    }
}
