/*
 * Tests a block that shuttles its move node between a begin and an end point, carrying the pedal
 * that shares this node. A full leg is 240 px, so at 120 px a second it takes 60 frames, and the
 * tests step that far or part of it and compare the node's x. They also check that the pedal's
 * body and a loose body on top travel along, and how speed, reset() and endMove() act on the
 * motion. The factory must refuse a node that lacks a point or the move node.
 */
#include "game/map/hazards/CBlock_Moveable.h"

#include "game/map/pedals/CBlock_pedal.h"
#include "tests/game/map/hazards/HazardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hazardtest;

namespace {

class CarrierTest : public HazardFixture {
protected:
    /** A carrier at (324, 400) between x -120 and 120 at 120 px/s (a leg of 2 s, 60 frames). */
    CBlock_Moveable* carrier(const Vec2& start, const std::string& params = "p-moveableMoveSpeed:120",
                             bool custom = false) {
        auto* c = place<CBlock_Moveable>(
            {carrierNode(Vec2(324, 400), Vec2(-120, 0), Vec2(120, 0), start, params, custom)});
        EXPECT_NE(c, nullptr);
        return c;
    }
    // This x is relative to the carrier's node at 324, so 0 here is 324 in the layer.
    float x(CBlock_Moveable* c) const { return c->getMoveNode()->getPosition().x; }
};

} // namespace

TEST_F(CarrierTest, ShuttlesBetweenItsPointsAtItsSpeed) {
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom points" : "plain points");
        CBlock_Moveable* c = carrier(Vec2(-120, 0), "p-moveableMoveSpeed:120", custom);
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->getMoveSpeed(), 120.0f);
        struct At {
            int frame;
            float x;
        } path[] = {{30, 0}, {60, 120}, {90, 0}, {120, -120}, {150, 0}, {180, 120}};
        int now = 0;
        for (const At& a : path) {
            // Steps only the difference to the next absolute frame, so the table has to stay in
            // rising order.
            step(a.frame - now);
            now = a.frame;
            EXPECT_NEAR(x(c), a.x, 1e-2) << "frame " << a.frame;
            EXPECT_FLOAT_EQ(c->getMoveNode()->getPosition().y, 0.0f);
        }
        EXPECT_TRUE(c->isMoving());
        // Clears the layer, so the next round's carrier does not share it with this one.
        world->getMapLayer(1)->removeAllSection();
    }
}

TEST_F(CarrierTest, AMoveNodeBetweenThePointsGoesToTheEndFirst) {
    CBlock_Moveable* c = carrier(Vec2(60, 0)); // 60 px from the end: half a second
    // 60 px at 120 px a second take 15 frames: the first leg is shortened to keep the speed. The
    // legs after it run the full 60 frames.
    step(15);
    EXPECT_NEAR(x(c), 120.0f, 1e-2);
    step(60);
    EXPECT_NEAR(x(c), -120.0f, 1e-2);
    step(60);
    EXPECT_NEAR(x(c), 120.0f, 1e-2);
}

TEST_F(CarrierTest, ASpeedOfZeroOrLessStaysWhereItIs) {
    for (const char* params : {"p-moveableMoveSpeed:0", "p-moveableMoveSpeed:-50"}) {
        SCOPED_TRACE(params);
        CBlock_Moveable* c = carrier(Vec2(-120, 0), params);
        step(90);
        EXPECT_FALSE(c->isMoving());
        EXPECT_FLOAT_EQ(x(c), -120.0f);
        // A reset must not set a carrier without speed in motion either.
        c->reset();
        step(10);
        EXPECT_FLOAT_EQ(x(c), -120.0f);
        world->getMapLayer(1)->removeAllSection();
    }
    // Without the parameter the configuration's speed applies.
    CBlock_Moveable* fromConfig = carrier(Vec2(-120, 0), "");
    EXPECT_FLOAT_EQ(fromConfig->getMoveSpeed(), fromConfig->getDefaultCon("moveableMoveSpeed").asFloat());
}

TEST_F(CarrierTest, TheInnerPedalIsItsBlockAndItsBodyTravels) {
    CBlock_Moveable* c = carrier(Vec2(-120, 0));
    auto* pedal = dynamic_cast<CBlock_pedal*>(c->getInsideBlock());
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(pedal->getWholeBlock(), c);
    // Because the pedal's node is the move node itself, moving that node is enough to move the
    // pedal and its body.
    EXPECT_EQ(pedal->getRenderNode(), c->getMoveNode());
    // Nothing else of the node became a block.
    EXPECT_EQ(c->getInsideBlocks().size(), 1u);
    step(30);
    const vexa::Vec2 body = pedal->getPhyBody()->getPosition();
    // The pedal moves 4 px a frame, so a tolerance of 5 accepts a body that is one frame behind
    // its node.
    EXPECT_NEAR(body.x, 324.0f, 5.0f); // at the middle of the path, in world space
    c->setPhyEnable(false);
    EXPECT_FALSE(pedal->isPhyEnable());
}

TEST_F(CarrierTest, ARiderIsCarriedAlong) {
    CBlock_Moveable* c = carrier(Vec2(-120, 0));
    // A body with gravity dropped onto the pedal's top (y 400 + 17) rides it to the end point
    // (the pedal's landing bounce throws it up now and then; it comes down on the pedal again).
    vexa::PhysicsBody* body =
        vexa::PhysicsBody::createBox(vexa::Size(40, 40), vexa::PhysicsMaterial(1, 0, 1));
    // Without rotation the box stays flat, so at rest its centre is 20 px above the pedal's top,
    // at 437.
    body->setRotationEnable(false);
    body->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    body->setCollisionBitmask(PHY_CATEGORY_MAP);
    body->setContactTestBitmask(PHY_CATEGORY_MAP);
    body->setGroup(1);
    Probe* rider = Probe::create(body);
    // Starts 3 px above that resting height, over the pedal's own starting place at x 204.
    rider->getRenderNode()->setPosition(Vec2(324 - 120, 440));
    world->getMapLayer(1)->addGameObject(rider);
    float lowest = 1e9f;
    for (int i = 0; i < 60; ++i) {
        step();
        lowest = std::min(lowest, rider->getRenderNode()->getPosition().y);
    }
    EXPECT_NEAR(x(c), 120.0f, 1e-2);
    // The pedal ends at 444 and the rider must be past 424, which leaves it 20 px of slip.
    EXPECT_GT(rider->getRenderNode()->getPosition().x, 324.0f + 100.0f) << "carried toward the end point";
    // The limit is 422, 15 px below the resting height, to allow for some sinking on landing.
    EXPECT_GT(lowest, 400 + 17 + 20 - 15.0f) << "never fell through";
    EXPECT_GE(rider->count(2001), 1);
}

TEST_F(CarrierTest, AResetReturnsItToItsStartAndEachLegTakesTheTimeSpeedOfItsStart) {
    CBlock_Moveable* c = carrier(Vec2(-120, 0));
    // 45 frames bring the node to x 60, so the reset happens in mid-leg and the 30 frames after it
    // start a new leg from -120.
    step(45);
    section->reset();
    EXPECT_FLOAT_EQ(x(c), -120.0f);
    step(30);
    EXPECT_NEAR(x(c), 0.0f, 1e-2);
    // Twice the speed from the next leg on: the running leg keeps its pace.
    c->setTimeSpeed(2.0f);
    step(30);
    EXPECT_NEAR(x(c), 120.0f, 1e-2);
    // At double speed a leg takes 30 frames, so 15 reach the middle and another 15 the begin
    // point.
    step(15);
    EXPECT_NEAR(x(c), 0.0f, 1e-2);
    step(15);
    EXPECT_NEAR(x(c), -120.0f, 1e-2);
    // The node is stopped right at the begin point, and the steps after it show that no new leg
    // starts.
    c->endMove();
    step(10);
    EXPECT_FALSE(c->isMoving());
    EXPECT_NEAR(x(c), -120.0f, 1e-2);
}

TEST_F(CarrierTest, ANodeWithoutItsPointsOrMoveNodeIsNoCarrier) {
    for (const char* missing : {"beginPoint", "endPoint", "moveNode"}) {
        vexa::Node* n = carrierNode(Vec2::ZERO, Vec2(-120, 0), Vec2(120, 0), Vec2(-120, 0));
        // Each round takes one child from a freshly built node, so every refusal is due to that
        // child alone.
        n->removeChildByName(missing);
        EXPECT_EQ(CBlockFactory::getInstance()->createBlock(n), nullptr) << missing;
    }
}
