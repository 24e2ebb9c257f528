// The world itself: stepping and not stepping, gravity, the rectangle query and the debug
// drawing hook.
#include "engine/base/Rect.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"

#include "PhysicsTestFixture.h"

#include <algorithm>

using namespace physicstest;
using vexa::Node;
using vexa::PhysicsBody;
using vexa::Rect;
using vexa::Size;

namespace {

class WorldTest : public PhysicsFixture {};

TEST_F(WorldTest, AWorldThatDoesNotStepHoldsEverythingStill) {
    Node* box = place(fallingBox(20, 20, 1), Vec2(0, 500));
    frames(10);
    float y = box->getPositionY();
    EXPECT_LT(y, 500.0f);
    world->setAutoStep(false);
    frames(10);
    // Exact equality is meant: a held world must not write the position at all, not even with a
    // rounding error.
    EXPECT_EQ(box->getPositionY(), y);
    world->setAutoStep(true);
    director->pause(); // the director's pause holds physics as well
    frames(5);
    EXPECT_EQ(box->getPositionY(), y);
    director->resume();
    frames(1);
    EXPECT_LT(box->getPositionY(), y);

    // Gravity is the world's: (0, -520) falls 260 units in the first second.
    world->setGravity(Vec2(0, 0));
    Vec2 v = box->getPhysicsBody()->getVelocity();
    float before = box->getPositionY();
    frames(30);
    // Thirty frames make one second here, so without acceleration the box moves by its velocity,
    // v.y units.
    EXPECT_NEAR(box->getPositionY() - before, v.y, 1.0f);
}

TEST_F(WorldTest, FreeFallFollowsTheGravityAndTheFrameInterval) {
    Node* box = place(fallingBox(20, 20, 1), Vec2(0, 1000));
    frames(30);
    // Position is integrated with the velocity of the step before: 520 * (29 * 30 / 2) / 900.
    EXPECT_NEAR(box->getPositionY(), 1000.0f - 520.0f * (29.0f * 30.0f / 2.0f) / 900.0f, 0.05f);
    // The velocity does get all thirty steps, each adding -520 / 30.
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, -520.0f, 0.05f);
}

TEST_F(WorldTest, RectangleQueryReturnsTheShapesItOverlaps) {
    PhysicsBody* coin = staticBox(20, 20, 1);
    place(coin, Vec2(0, 0));
    PhysicsBody* sensor = staticBox(20, 20, 2);
    sensor->getFirstShape()->setSensor(true);
    place(sensor, Vec2(40, 0));
    // Its bounding box reaches into the rectangle, the circle itself does not.
    PhysicsBody* ball = PhysicsBody::createCircle(20);
    // With radius 20 around (90, 50) the bounding box starts at x 70 and y 30. The first query
    // ends at the corner (75, 30), which is 25 from the centre and so outside the circle.
    ball->setDynamic(false);
    ball->getFirstShape()->setTag(3);
    place(ball, Vec2(90, 50));
    PhysicsBody* off = staticBox(20, 20, 4);
    place(off, Vec2(20, 20));
    // This box lies within the first query's rectangle, so only being disabled keeps tag 4 out of
    // the result.
    off->setEnabled(false);
    // Two shapes of one body.
    PhysicsBody* pedal = staticBox(40, 10, 5);
    pedal
        ->addShape(
            vexa::PhysicsShapeBox::create(Size(5, 5), vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, Vec2(-15, -10)))
        ->setTag(6);
    place(pedal, Vec2(-50, 0));

    auto tags = [](const std::vector<vexa::PhysicsShape*>& shapes) {
        std::vector<int> out;
        for (auto* s : shapes)
            out.push_back(s->getTag());
        return out;
    };
    // The comparison is sensitive to order: bodies as they were placed, then the shapes of a body
    // as they were added. Sensors are included.
    EXPECT_EQ(tags(world->getShapesInRect(Rect(-75, -20, 150, 50))), (std::vector<int>{1, 2, 5, 6}));
    // The nearest corner, (75, 35), is about 21.2 from the circle's centre: inside its bounding
    // box, yet just beyond the radius of 20.
    EXPECT_EQ(tags(world->getShapesInRect(Rect(60, 20, 15, 15))), (std::vector<int>{}));
    // An empty rectangle still works as a point; (75, 40) is about 18 from the centre.
    EXPECT_EQ(tags(world->getShapesInRect(Rect(75, 40, 0, 0))), (std::vector<int>{3})); // a point inside
    // Negative sides reach back from the origin, so this covers -10 to 10 on both axes, which is
    // exactly the box with tag 1.
    EXPECT_EQ(tags(world->getShapesInRect(Rect(10, 10, -20, -20))), (std::vector<int>{1}));
    // Ordinary comparisons with NaN are false, so a query that only looked for reasons to reject a
    // shape could return them all.
    EXPECT_TRUE(world->getShapesInRect(Rect(NAN, 0, 10, 10)).empty());
    // Queries see bodies where the last step put them.
    coin->getNode()->setPosition(Vec2(500, 500));
    frames(1);
    EXPECT_EQ(tags(world->getShapesInRect(Rect(490, 490, 20, 20))), (std::vector<int>{1}));
}

TEST_F(WorldTest, DebugDrawOutlinesEveryShapeInWorldCoordinates) {
    root->setPosition(Vec2(10, 0)); // a scrolled root
    PhysicsBody* box = staticBox(20, 10, 1);
    place(box, Vec2(100, 100));
    PhysicsBody* ball = PhysicsBody::createCircle(5, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, Vec2(0, 3));
    // Dynamic but weightless, so the step leaves it where it was placed.
    ball->setGravityEnable(false);
    place(ball, Vec2(-50, 0));
    PhysicsBody* floor =
        PhysicsBody::createEdgeSegment(Vec2(-10, 0), Vec2(10, 0), vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, 8);
    floor->setDynamic(false);
    floor->getFirstShape()->setSensor(true);
    place(floor, Vec2(0, -100));
    PhysicsBody* hidden = staticBox(20, 10);
    place(hidden, Vec2(0, 0));
    hidden->setEnabled(false);
    frames(1);

    struct Line {
        Vec2 a, b;
        float radius;
        vexa::Color4F color;
    };
    std::vector<Line> lines;
    std::vector<std::pair<Vec2, float>> circles;
    vexa::PhysicsDebugDraw draw;
    draw.drawSegment = [&lines](const Vec2& a, const Vec2& b, float r, const vexa::Color4F& c) {
        lines.push_back({a, b, r, c});
    };
    draw.drawCircle = [&circles](const Vec2& c, float r, float, const vexa::Color4F&) {
        circles.push_back({c, r});
    };
    world->debugDraw(draw);

    // The disabled box would have added four more edges.
    ASSERT_EQ(lines.size(), 5u); // the box's four edges and the floor
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // The box was placed first, so its edges come first. Their order and direction are left open
    // by taking the extremes of all end points. The centre is at 100 + 10 = 110 because of the
    // root, which gives x from 100 to 120 and y from 95 to 105.
    for (int i = 0; i < 4; ++i) {
        for (const Vec2& p : {lines[i].a, lines[i].b}) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_EQ(lines[i].radius, 0.0f);
    }
    EXPECT_NEAR(minX, 100.0f, 1e-3f);
    EXPECT_NEAR(maxX, 120.0f, 1e-3f);
    EXPECT_NEAR(minY, 95.0f, 1e-3f);
    EXPECT_NEAR(maxY, 105.0f, 1e-3f);
    // The segment was created with a border of 8, and the radius drawn is half of that.
    EXPECT_NEAR(lines[4].radius, 4.0f, 1e-4f);
    EXPECT_NEAR(lines[4].a.x, 0.0f, 1e-3f);
    EXPECT_NEAR(lines[4].b.y, -100.0f, 1e-3f);
    EXPECT_NE(lines[4].color.b, lines[0].color.b); // a sensor stands out
    ASSERT_EQ(circles.size(), 1u);
    // The root moves x to -50 + 10 = -40, and the shape's own offset lifts y to 3.
    EXPECT_NEAR(circles[0].first.x, -40.0f, 1e-3f);
    EXPECT_NEAR(circles[0].first.y, 3.0f, 1e-3f);
    EXPECT_EQ(circles[0].second, 5.0f);

    vexa::PhysicsDebugDraw nothing; // empty callbacks are skipped
    world->debugDraw(nothing);
    // Drawing on request must not switch on the world's own debug flag.
    EXPECT_FALSE(world->isDebugDrawEnabled());
}

} // namespace
