/*
 * Runs the move, jump, curve and rotation actions on nodes frame by frame and compares where the
 * nodes stand with values worked out by hand. A frame lasts 1/30 s, so step(30) plays one second
 * and step(15) half of it. The checks share three ideas: actions add to what others did to the
 * same node, they land on their end point, and a reversed action retraces the way it came. Where
 * the end has to be exact the tests use EXPECT_EQ, elsewhere a tolerance.
 */
#include "engine/action/ActionMove.h"

#include "ActionFixture.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionSpline.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/Speed.h"

#include <cmath>
#include <vector>

using namespace vexa;

TEST_F(ActionFixture, RelativeMovesOnOneNodeAddUp) {
    // Two moves at once.
    node->setPosition(10.0f, 10.0f);
    node->runAction(MoveBy::create(1.0f, Vec2(100.0f, 20.0f)));
    node->runAction(MoveBy::create(0.5f, Vec2(30.0f, 50.0f)));
    step(15);
    EXPECT_NEAR(node->getPositionX(), 10.0f + 50.0f + 30.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10.0f + 10.0f + 50.0f, 1e-3);
    step(15);
    EXPECT_NEAR(node->getPositionX(), 140.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 80.0f, 1e-3);

    // A straight jump while other code moves x every frame (the player's horizontal control).
    Node* player = addNode();
    player->setPosition(100.0f, 0.0f);
    // Adds 2 points in each of the 30 frames, 60 in all, so the jump has to add its own step to
    // the x it finds; writing start plus progress would wipe the steering out.
    player->schedule([player](float) { player->setPositionX(player->getPositionX() + 2.0f); }, "steer");
    player->runAction(EaseSineOut::create(JumpBy::create(1.0f, Vec2(40.0f, 300.0f), 0.0f, 1)));
    step(30);
    EXPECT_NEAR(player->getPositionX(), 100.0f + 60.0f + 40.0f, 1e-3);
    EXPECT_NEAR(player->getPositionY(), 300.0f, 1e-3);
    player->unschedule("steer");

    // A jump to a point together with a depth move (the layer change).
    Node* changer = addNode();
    changer->setPosition(200.0f, 500.0f);
    changer->runAction(Spawn::create(
        {JumpTo::create(1.0f, Vec2(0, 40.0f), 200.0f, 1), MoveBy::create3D(1.0f, Vec3(0, 0, -500.0f))}));
    step(15);
    // At t = 0.5 the straight part has y at 270, midway between 500 and 40, and the arc of 200 is
    // at its top, about 470 in total; the bound leaves 50 to spare.
    EXPECT_GT(changer->getPositionY(), 270.0f + 150.0f) << "half way up the arc";
    EXPECT_NEAR(changer->getPositionZ(), -250.0f, 1e-2);
    step(15);
    EXPECT_EQ(changer->getPosition(), Vec2(0, 40.0f));
    EXPECT_EQ(changer->getPositionZ(), -500.0f);
}

TEST_F(ActionFixture, ToActionsHitTheirEndExactlyAndKeepOthersChanges) {
    // Alone: exactly on the point (a carrier compares positions with the float epsilon).
    node->setPosition(0.1f, 0.7f);
    node->runAction(MoveTo::create(0.7f, Vec2(333.3f, -12.9f)));
    runUntilIdle(node);
    EXPECT_EQ(node->getPosition(), Vec2(333.3f, -12.9f));

    // With another writer: the other's change stays on top of the end point.
    Node* n = addNode();
    n->runAction(MoveTo::create(1.0f, Vec2(50.0f, 50.0f)));
    n->runAction(MoveBy::create(1.0f, Vec2(0, 10.0f)));
    step(30);
    EXPECT_NEAR(n->getPositionX(), 50.0f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 60.0f, 1e-3);

    // 2D moves leave z alone, 3D ones reach their depth.
    Node* d = addNode();
    d->setPositionZ(-1000.0f);
    d->runAction(
        Sequence::create({MoveTo::create(0.1f, Vec2(5, 5)), MoveTo::create3D(0.1f, Vec3(5, 5, -500.0f))}));
    // Each move lasts 3 frames: after 2 the flat one is still running, and 4 more finish the 3D
    // one.
    step(2);
    EXPECT_EQ(d->getPositionZ(), -1000.0f);
    step(4);
    EXPECT_EQ(d->getPositionZ(), -500.0f);
}

TEST_F(ActionFixture, JumpsFollowTheirArcs) {
    struct Case {
        const char* name;
        float height;
        int jumps;
    };
    const Case cases[] = {
        {"straight", 0.0f, 1}, {"one arc", 80.0f, 1}, {"two arcs", 50.0f, 2}, {"no jumps", 50.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(JumpBy::create(1.0f, Vec2(60.0f, 30.0f), c.height, c.jumps));
        for (int f = 1; f <= 30; ++f) {
            step();
            // The last frame is taken as exactly 1, where the fraction of an arc wraps to 0 and
            // the node is back on the straight line.
            const float t = f == 30 ? 1.0f : static_cast<float>(f * static_cast<double>(1.0f / 30));
            // Progress inside the current arc: with two jumps t = 0.75 gives fmod(1.5, 1) = 0.5,
            // the top of the second arc. No jumps keeps it at 0, so the height of 50 in that case
            // has no effect.
            float frac = c.jumps > 0 ? std::fmod(t * c.jumps, 1.0f) : 0.0f;
            // 4·frac·(1 − frac) is a parabola from 0 to 1 and back; one arc of 80 at t = 0.5 gives
            // 15 + 80 = 95.
            const float y = 30.0f * t + c.height * 4.0f * frac * (1.0f - frac);
            ASSERT_NEAR(n->getPositionX(), 60.0f * t, 1e-3) << "frame " << f;
            ASSERT_NEAR(n->getPositionY(), y, 1e-3) << "frame " << f;
        }
        EXPECT_EQ(n->getPosition(), Vec2(60.0f, 30.0f));
    }
    // The reverse comes back.
    Node* n = addNode();
    JumpBy* j = JumpBy::create(0.5f, Vec2(10.0f, 20.0f), 30.0f, 3);
    n->runAction(Sequence::create({j, j->reverse()}));
    runUntilIdle(n);
    EXPECT_NEAR(n->getPositionX(), 0.0f, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-4);
}

TEST_F(ActionFixture, BezierPathsAndTheirReverse) {
    BezierConfig c{Vec2(0, 100.0f), Vec2(100.0f, 100.0f), Vec2(100.0f, 0)};
    node->setPosition(20.0f, 20.0f);
    BezierBy* by = BezierBy::create(1.0f, c);
    node->runAction(Sequence::create({by, by->reverse()}));
    std::vector<Vec2> forward, backward;
    for (int f = 1; f <= 60; ++f) {
        step();
        (f <= 30 ? forward : backward).push_back(node->getPosition());
    }
    // Half way: (3/8)·c1 + (3/8)·c2 + (1/8)·end.
    EXPECT_NEAR(forward[14].x, 20.0f + 37.5f + 12.5f, 1e-2);
    EXPECT_NEAR(forward[14].y, 20.0f + 37.5f + 37.5f, 1e-2);
    EXPECT_EQ(forward[29], Vec2(120.0f, 20.0f));
    // backward[0] is frame 31, one frame after the turn, and pairs with forward[28], one frame
    // before it. The start itself has no forward sample, so the last backward frame is checked on
    // its own below.
    for (int k = 1; k < 30; ++k) {
        ASSERT_NEAR(backward[k - 1].x, forward[29 - k].x, 1e-2) << "the same curve, travelled back " << k;
        ASSERT_NEAR(backward[k - 1].y, forward[29 - k].y, 1e-2) << k;
    }
    EXPECT_NEAR(backward.back().x, 20.0f, 1e-3);
    EXPECT_NEAR(backward.back().y, 20.0f, 1e-3);

    // BezierTo takes the points in the parent's space.
    Node* n = addNode();
    n->setPosition(100.0f, 100.0f);
    n->runAction(BezierTo::create(0.5f, {Vec2(100.0f, 200.0f), Vec2(300.0f, 200.0f), Vec2(300.0f, 100.0f)}));
    runUntilIdle(n);
    EXPECT_EQ(n->getPosition(), Vec2(300.0f, 100.0f));
}

TEST_F(ActionFixture, CardinalSplinePassesThroughItsPointsAndItsReverseRetracesIt) {
    const std::vector<Vec2> pts = {Vec2(0, 0), Vec2(100.0f, 50.0f), Vec2(150.0f, -40.0f), Vec2(0, 0)};
    node->setPosition(300.0f, 400.0f);
    // Three segments of 0.5 s: the points are reached on frames 15, 30 and 45.
    auto* spline = CardinalSplineBy::create(1.5f, pts, 0.0f);
    CardinalSplineBy* back = spline->reverse();
    ASSERT_NE(back, nullptr);
    std::vector<Vec2> forward, backward;
    node->runAction(Sequence::create({spline, back}));
    for (int f = 1; f <= 90; ++f) {
        step();
        (f <= 45 ? forward : backward).push_back(node->getPosition());
    }
    EXPECT_NEAR(forward[14].x, 400.0f, 1e-3);
    EXPECT_NEAR(forward[14].y, 450.0f, 1e-3);
    EXPECT_NEAR(forward[29].x, 450.0f, 1e-3);
    EXPECT_NEAR(forward[29].y, 360.0f, 1e-3);
    EXPECT_EQ(forward[44], Vec2(300.0f, 400.0f));
    // Backward frame k sits where forward frame 45 − k sat.
    for (int k = 1; k < 45; ++k) {
        ASSERT_NEAR(backward[k - 1].x, forward[44 - k].x, 1e-2) << k;
        ASSERT_NEAR(backward[k - 1].y, forward[44 - k].y, 1e-2) << k;
    }
    EXPECT_EQ(backward.back(), Vec2(300.0f, 400.0f));

    // Tension 1 runs straight between the points.
    Node* n = addNode();
    // Two segments of 0.5 s; frame 10 is still in the first, which runs along y = 0. A lower
    // tension would give the corner a slanted tangent and pull y off the line.
    n->runAction(CardinalSplineTo::create(1.0f, {Vec2(0, 0), Vec2(100.0f, 0), Vec2(100.0f, 100.0f)}, 1.0f));
    step(10);
    EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-3);
    runUntilIdle(n);
    EXPECT_EQ(n->getPosition(), Vec2(100.0f, 100.0f));
    EXPECT_EQ(CardinalSplineBy::create(1.0f, {}, 0.0f), nullptr);
}

TEST_F(ActionFixture, GlowwormPathLoopsForeverAndFreezesWhereItStands) {
    // The control points are positions in the parent's space with the node's own position
    // first and last; a node at the origin reads them as plain offsets too.
    struct Case {
        const char* name;
        Vec2 start;
    };
    const Case cases[] = {{"node at the origin", Vec2(0, 0)}, {"node off the origin", Vec2(40.0f, -25.0f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->setPosition(c.start);
        const std::vector<Vec2> pts = {c.start, Vec2(80.0f, 0), Vec2(80.0f, 80.0f), c.start};
        // The spline moves by each point minus the first one: from (40, -25) the second point adds
        // (40, 25) and lands on (80, 0), so positions work as they are.
        auto* spline = CardinalSplineBy::create(1.0f, pts, 0.0f);
        auto* path =
            Speed::create(RepeatForever::create(Sequence::create({spline, spline->reverse()})), 1.0f);
        // The tag sits on the outermost action, the one the node runs, so the later lookup finds
        // the Speed and not the spline inside.
        path->setTag(9011);
        n->runAction(path);
        // A third of the way the path stands on its second point, two thirds on its third.
        step(10);
        EXPECT_NEAR(n->getPositionX(), 80.0f, 1e-3);
        EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-3);
        step(10);
        EXPECT_NEAR(n->getPositionX(), 80.0f, 1e-3);
        EXPECT_NEAR(n->getPositionY(), 80.0f, 1e-3);
        step(40);
        EXPECT_NEAR(n->getPositionX(), c.start.x, 1e-3) << "one full loop returns";
        EXPECT_NEAR(n->getPositionY(), c.start.y, 1e-3);
        step(20);
        const Vec2 here = n->getPosition();
        auto* speed = dynamic_cast<Speed*>(n->getActionByTag(9011));
        ASSERT_NE(speed, nullptr);
        // Speed 0 stops the inner time but leaves the action running, so it can go on from the
        // same spot.
        speed->setSpeed(0.0f);
        step(45);
        EXPECT_EQ(n->getPosition(), here);
        speed->setSpeed(1.0f);
        // 20 of the 60 frames of the second loop are done: 40 finish it and 120 make two more,
        // enough for a drift per loop to show.
        step(40 + 120);
        EXPECT_NEAR(n->getPositionX(), c.start.x, 1e-3) << "loops do not wander";
        EXPECT_NEAR(n->getPositionY(), c.start.y, 1e-3);
        n->stopAllActions();
    }
}

TEST_F(ActionFixture, RotateByStacksAndRotateToTakesTheShortWay) {
    node->setRotation(10.0f);
    node->runAction(RotateBy::create(1.0f, 90.0f));
    node->runAction(RotateBy::create(1.0f, -30.0f));
    step(30);
    EXPECT_NEAR(node->getRotation(), 70.0f, 1e-3);

    struct Case {
        float from, to, midway;
    };
    // The turn is the difference brought into half a circle either way: 350 to 10 is +20 with 360
    // midway, 10 to 350 is -20 with 0 midway, and 720 counts as 0, so 90 lies +90 away with 765
    // midway.
    const Case cases[] = {
        {0.0f, 90.0f, 45.0f}, {350.0f, 10.0f, 360.0f}, {10.0f, 350.0f, 0.0f}, {720.0f, 90.0f, 765.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.0f, c.to));
        step(15);
        EXPECT_NEAR(n->getRotation(), c.midway, 1e-2);
        step(15);
        // The end is the requested angle itself: from 350 the turn heads for 370, yet the node
        // finishes at 10.
        EXPECT_EQ(n->getRotation(), c.to);
    }
}
