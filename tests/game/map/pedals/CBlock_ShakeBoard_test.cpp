/*
 * Checks a pedal whose physics body is carried by an animated bone. The first two tests compare
 * body and bone after every frame, through the loop of the swing and after a section reset. The
 * last one sends probes at the moving board and compares the events they receive with whether the
 * physics engine really collided the pair.
 */
#include "game/map/pedals/CBlock_ShakeBoard.h"

#include "tests/game/map/pedals/PedalFixture.h"

#include "engine/anim/Bone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pedaltest;

namespace {

// The bone "t9_3" moves right by 3 and turns by 2 degrees a frame for 10 frames, then back.
class ShakeBoardTest : public PedalFixture {
protected:
    void SetUp() override {
        PedalFixture::SetUp();
        // Sets up the preSolves counter that the landing test reads.
        countCollisions();
        board = place<CBlock_ShakeBoard>({shakeNode(Vec2(324, 400))});
        ASSERT_NE(board, nullptr);
    }
    /** The body stands on the bone: at its origin, turned as it is. */
    void expectBodyOnBone(const std::string& when) {
        vexa::Bone* bone = board->getArmature()->getBone("t9_3");
        const vexa::Mat4 w = bone->getNodeToWorldTransform();
        const Vec2 at = w.transformPoint(Vec2::ZERO);
        // atan2 gives the counterclockwise angle of the bone's x axis in radians, while the body's
        // rotation is in degrees and clockwise, hence the sign. An axis at -0.349 rad gives a turn
        // of 20.
        const float turn = -std::atan2(w.m[1], w.m[0]) * 57.2957795f;
        vexa::PhysicsBody* body = board->getPhyBody();
        EXPECT_TRUE(body->getPosition().fuzzyEquals(at, 0.01f))
            << when << ": body " << body->getPosition().x << " bone " << at.x;
        EXPECT_NEAR(body->getRotation(), turn, 0.01f) << when;
    }
    CBlock_ShakeBoard* board = nullptr;
};

} // namespace

TEST_F(ShakeBoardTest, TheBodySwingsWithItsBone) {
    EXPECT_EQ(board->getArmature()->getAnimation()->getCurrentMovementID(), "state");
    // One swing out and back takes 20 frames, so 25 also cover the point where the loop starts
    // again.
    for (int frame = 1; frame <= 25; ++frame) {
        step();
        expectBodyOnBone("frame " + std::to_string(frame));
    }
    // At the end of its swing out the board has moved 30 px and turned 20 degrees.
    step(10 - 25 % 20);
    // Frame 25 is 5 frames into the second swing, and 5 more reach its far end: 10 x 3 px and 10 x
    // 2 degrees.
    EXPECT_NEAR(board->getPhyBody()->getPosition().x, 324.0f + 30.0f, 0.01f);
    EXPECT_NEAR(board->getPhyBody()->getRotation(), 20.0f, 0.01f);
}

TEST_F(ShakeBoardTest, AResetStartsTheSwingOverWithTheBodyOnTheBone) {
    // Seven frames take the board about 21 px and 14 degrees off its start, so a body left behind
    // by the reset would be noticed.
    step(7);
    section->reset();
    EXPECT_EQ(board->getArmature()->getAnimation()->getCurrentMovementID(), "state");
    for (int frame = 1; frame <= 12; ++frame) {
        step();
        expectBodyOnBone("frame " + std::to_string(frame) + " after the reset");
    }
}

TEST_F(ShakeBoardTest, ItAsksForALandingFromAboveAndHoldsWhatLands) {
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        bool accept;
        std::vector<int> codes;
        bool collides;
    } cases[] = {
        {"from above, accepted", {324, 600}, {0, -8}, true, {2001}, true},
        {"from above, refused", {324, 600}, {0, -8}, false, {2001}, true},
        {"from below", {324, 200}, {0, 8}, true, {}, false},
    };
    for (const Case& c : cases) {
        // The cases share one board and one counter, so the counter starts again for each probe.
        preSolves = 0;
        Probe* p = approach(c.from, c.perFrame, 20, c.accept);
        EXPECT_EQ(p->codes, c.codes) << c.what;
        EXPECT_EQ(preSolves > 0, c.collides) << c.what;
        world->removeGameObject(p, 1);
        step(20); // apart again
    }
}
