#include "engine/scene/ClippingNode.h"

#include "engine/render/RenderFixture.h"

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255), kGreen(0, 255, 0, 255);

// A node of 100 x 100 units with its origin at (x, y) in its parent.
Node* area(float x, float y, float w = 100, float h = 100) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    n->setPosition(x, y);
    return n;
}

} // namespace

class ClippingNodeTest : public rendertest::RenderFixture {
protected:
    // A clipping node at (50, 50) whose only child covers the whole screen in red.
    ClippingNode* makeClip(Node* stencil, bool inverted) {
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->setPosition(50, 50);
        Sprite* fill = Sprite::createWithTexture(solidTexture("red", 4, 4, kRed));
        fill->setAnchorPoint(Vec2::ZERO);
        fill->setScale(300.0f);
        fill->setPosition(-50, -50);
        clip->addChild(fill);
        scene->addChild(clip);
        return clip;
    }
};

TEST_F(ClippingNodeTest, ClipsToTheStencilRectangleOrOutsideItWhenInverted) {
    struct Case {
        bool inverted;
        Color4B inside, outside;
    } cases[] = {{false, kRed, kBlack}, {true, kBlack, kRed}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        scene->addChild(Camera::createDefaultCamera());
        // A parentless stencil lies in the clipping node's space: the hole is (150..250, 250..350).
        makeClip(area(100, 200), c.inverted);
        renderFrame();
        const float in[][2] = {{151, 251}, {200, 300}, {249, 349}};
        const float out[][2] = {{149, 300}, {251, 300}, {200, 249}, {200, 351}, {20, 20}, {600, 1000}};
        for (auto& p : in)
            EXPECT_COLOR_NEAR(pixelAt(p[0], p[1]), c.inside, 0)
                << c.inverted << " at " << p[0] << "," << p[1];
        for (auto& p : out)
            EXPECT_COLOR_NEAR(pixelAt(p[0], p[1]), c.outside, 0)
                << c.inverted << " at " << p[0] << "," << p[1];
    }
}

TEST_F(ClippingNodeTest, AStencilInTheTreeCountsWhereItIsDrawn) {
    // The stencil belongs to another branch, moved and scaled there: its area on screen is
    // (300..500, 500..700) whatever the clipping node's own transform.
    Node* other = Node::create();
    other->setPosition(250, 450);
    other->setScale(2.0f);
    Node* stencil = area(25, 25);
    other->addChild(stencil);
    scene->addChild(other);
    makeClip(stencil, false);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(310, 510), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(490, 690), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(290, 600), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(400, 710), kBlack, 0);
    // Hiding the stencil's branch empties the area.
    other->setVisible(false);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(400, 600), kBlack, 0);
}

TEST_F(ClippingNodeTest, WithoutStencilNothingIsClippedInOrEverythingWhenInverted) {
    ClippingNode* clip = makeClip(nullptr, false);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(300, 500), kBlack, 0);
    clip->setInverted(true);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(300, 500), kRed, 0);
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);
}

TEST_F(ClippingNodeTest, NestedClipsIntersect) {
    // Outer area (100..300, 100..300); the inner clipping node cuts out (200..400, 200..400)
    // inverted, so what stays is the outer area minus its top-right quarter.
    ClippingNode* outer = ClippingNode::create(area(100, 100, 200, 200));
    scene->addChild(outer);
    ClippingNode* inner = ClippingNode::create(area(200, 200, 200, 200));
    inner->setInverted(true);
    outer->addChild(inner);
    Sprite* fill = Sprite::createWithTexture(solidTexture("green", 4, 4, kGreen));
    fill->setAnchorPoint(Vec2::ZERO);
    fill->setScale(200.0f);
    inner->addChild(fill);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(150, 150), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAt(250, 150), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAt(150, 250), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAt(250, 250), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(350, 150), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(50, 50), kBlack, 0);
}

TEST_F(ClippingNodeTest, ADrawNodeStencilUsesWhatItDrew) {
    DrawNode* shape = DrawNode::create();
    shape->drawSolidRect(Vec2(10, 20), Vec2(110, 70), Color4F::WHITE);
    makeClip(shape, false); // parentless: in the clipping node's space, so (60..160, 70..120)
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(100, 100), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(170, 100), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(100, 60), kBlack, 0);
}

TEST_F(ClippingNodeTest, TheAreaFollowsTheCameraProjection) {
    // A stencil at z -500 shows smaller: its on-screen rectangle shrinks towards the centre.
    Node* stencil = area(274, 490);
    stencil->setPositionZ(-500);
    scene->addChild(stencil);
    makeClip(stencil, false);
    const float zeye = Director::getInstance()->getZEye();
    const float k = zeye / (zeye + 500.0f);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(324, 540), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(324 - 50 * k + 1.5f, 540), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(324 - 50 * k - 1.5f, 540), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(324, 540 + 50 * k + 1.5f), kBlack, 0);
}
