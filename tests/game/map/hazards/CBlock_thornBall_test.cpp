#include "game/map/hazards/CBlock_thornBall.h"

#include "tests/game/map/hazards/HazardFixture.h"

#include <gtest/gtest.h>

using namespace hazardtest;

namespace {

class ThornBallTest : public HazardFixture {
protected:
    CBlock_thornBall* ball() {
        auto* b = place<CBlock_thornBall>({thornBallNode(Vec2(324, 400))});
        EXPECT_NE(b, nullptr);
        return b;
    }
};

} // namespace

TEST_F(ThornBallTest, ATouchHurtsAtOnceAndThenEverySecondItLasts) {
    CBlock_thornBall* b = ball();
    Actor* a = actorAt(Vec2(324, 420));
    step(1);
    EXPECT_EQ(a->count(UEV_BLOCK_THORN_BALL), 1);
    EXPECT_EQ(b->getTouchCount(), 1u);
    EXPECT_FLOAT_EQ(a->events.front().getEventData().asFloat(), 1.0f);
    EXPECT_EQ(a->events.front().getEventClass(), UEC_BLOCK);
    // 2.5 s on the ball: hurt three times.
    step(74);
    EXPECT_EQ(a->count(UEV_BLOCK_THORN_BALL), 3);
    // Off the ball: no more.
    a->getRenderNode()->setPosition(Vec2(324, 900));
    step(2);
    EXPECT_EQ(b->getTouchCount(), 0u);
    step(60);
    EXPECT_EQ(a->count(UEV_BLOCK_THORN_BALL), 3);
}

TEST_F(ThornBallTest, EachToucherKeepsItsOwnClock) {
    ball();
    Actor* first = actorAt(Vec2(324, 420));
    step(15);
    Actor* second = actorAt(Vec2(324, 380));
    step(1);
    EXPECT_EQ(second->count(UEV_BLOCK_THORN_BALL), 1);
    step(20); // frame 36: the first's second hurt came at its 31st frame on the ball
    EXPECT_EQ(first->count(UEV_BLOCK_THORN_BALL), 2);
    EXPECT_EQ(second->count(UEV_BLOCK_THORN_BALL), 1);
    step(15);
    EXPECT_EQ(second->count(UEV_BLOCK_THORN_BALL), 2);
}

TEST_F(ThornBallTest, AToucherThatDiesIsForgotten) {
    CBlock_thornBall* b = ball();
    {
        Actor* a = actorAt(Vec2(324, 420));
        step(1);
        ASSERT_EQ(b->getTouchCount(), 1u);
        world->getMapLayer(1)->removeGameObject(a);
    }
    step(40); // the actor is gone (its separation may never reach the ball)
    EXPECT_EQ(b->getTouchCount(), 0u);
}
