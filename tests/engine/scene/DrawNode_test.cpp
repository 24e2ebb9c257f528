/*
 * Draws shapes through a node, reads back pixels of the rendered frame, and checks the recorded
 * geometry through its bounds and triangle count. Shapes are given in the node's space, so the
 * node's position is added to find them on screen.
 */
#include "engine/scene/DrawNode.h"

#include "engine/render/RenderFixture.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace vexa;

class DrawNodeTest : public rendertest::RenderFixture {};

TEST_F(DrawNodeTest, DrawsFilledShapesAndOutlinesInTheNodesSpace) {
    DrawNode* d = DrawNode::create();
    d->setPosition(100, 100);
    d->drawSolidRect(Vec2(0, 0), Vec2(100, 50), Color4F(1, 0, 0, 1));
    const Vec2 tri[3] = {{200, 0}, {300, 0}, {250, 100}};
    d->drawPolygon(tri, 3, Color4F(0, 1, 0, 1), 4, Color4F(0, 0, 1, 1));
    d->drawDot(Vec2(400, 300), 30, Color4F(1, 1, 1, 0.5f));
    d->drawLine(Vec2(0, 400), Vec2(300, 400), Color4F(1, 1, 0, 1));
    scene->addChild(d);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(150, 125), Color4B(255, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixelAt(350, 130), Color4B(0, 255, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixelAt(350, 101), Color4B(0, 0, 255, 255), 0); // the border on the bottom edge
    // The dot's centre (400, 300) lands at (500, 400). White at half alpha over black gives about
    // 127.5, hence the tolerance of 2.
    EXPECT_COLOR_NEAR(pixelAt(500, 400), Color4B(128, 128, 128, 255), 2);
    EXPECT_COLOR_NEAR(pixelAt(250, 500), Color4B(255, 255, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixelAt(250, 502), Color4B(0, 0, 0, 255), 0);
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);

    Rect bounds;
    ASSERT_TRUE(d->getDrawnBounds(&bounds));
    EXPECT_NEAR(bounds.getMinX(), 0, 1e-3);
    // The dot reaches furthest right: 400 + 30 = 430, without the node's own offset of 100.
    EXPECT_NEAR(bounds.getMaxX(), 430, 1e-3);
    EXPECT_EQ(d->getContentSize(), Size::ZERO);
    d->clear();
    EXPECT_FALSE(d->getDrawnBounds(&bounds));
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(150, 125), Color4B(0, 0, 0, 255), 0);
}

TEST_F(DrawNodeTest, IgnoresDegenerateShapes) {
    DrawNode* d = DrawNode::create();
    const Vec2 two[2] = {{0, 0}, {1, 1}};
    d->drawSolidPoly(two, 2, Color4F::WHITE);
    d->drawSolidPoly(nullptr, 5, Color4F::WHITE);
    d->drawCircle(Vec2::ZERO, 10, 0, 2, false, Color4F::WHITE);
    // A huge segment count drops the circle altogether; lowering it to some limit would leave
    // triangles and fail the final check.
    d->drawCircle(Vec2::ZERO, 10, 0, 1000000, false, Color4F::WHITE);
    d->drawLine(Vec2(5, 5), Vec2(5, 5), Color4F::WHITE);
    d->drawSegment(Vec2(0, 0), Vec2(NAN, 0), 2, Color4F::WHITE);
    EXPECT_EQ(d->getTriangleCount(), 0u);
}
