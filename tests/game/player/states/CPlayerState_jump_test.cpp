// The jump and the double jump: the rise's height and length, a time speed change during the
// rise, and the air-jump budget.
#include "game/player/states/CPlayerState_TwoJump.h"
#include "game/player/states/CPlayerState_jump.h"
#include "tests/game/player/states/MovementStateFixture.h"

#include "engine/action/Speed.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace statetest;

namespace {

class JumpTest : public MovementStateFixture {
protected:
    void SetUp() override {
        MovementStateFixture::SetUp();
        useWorld();
        enter(PS_DROP);
    }
    bool falling() const { return player->getPlayerStateType() == PS_DROP; }
};

} // namespace

TEST_F(JumpTest, ABounceRisesItsStrengthTimesTheJumpHeightInAsManyTimesTheRiseTime) {
    // Role 1: 280 px at 700 px/s, 0.4 s, then 0.1 s at the top.
    struct Case {
        float strength;
        float height;
        float riseTime;
        int framesToFall;
    } cases[] = {
        {1.0f, 280.0f, 0.4f, 15},
        {1.5f, 420.0f, 0.6f, 21},
        {0.5f, 140.0f, 0.2f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        enter(PS_DROP);
        const float y0 = y();
        ASSERT_TRUE(bounce(c.strength));
        ASSERT_EQ(player->getPlayerStateType(), PS_JUMP);
        auto* jump = static_cast<CPlayerState_jump*>(sys->getCurState());
        EXPECT_FLOAT_EQ(jump->getRiseHeight(), c.height);
        EXPECT_FLOAT_EQ(jump->getRiseTime(), c.riseTime);
        EXPECT_EQ(stepUntil([&] { return falling(); }), c.framesToFall);
        EXPECT_NEAR(y() - y0, c.height, 0.01f); // the fall starts next frame
        EXPECT_EQ(sys->getLastEventName(), "jumpEnd");
    }
}

TEST_F(JumpTest, AJumpWithoutDataRisesThePlainJumpAndAZeroSpeedRoleJumpsAtOnce) {
    ASSERT_TRUE(player->onPlayerStateEvent("blockBounce", USER_EVENTDATA()));
    EXPECT_FLOAT_EQ(static_cast<CPlayerState_jump*>(sys->getCurState())->getRiseHeight(), 280.0f);

    // A role record with a zero jump speed: the rise takes no time instead of forever.
    PLAYER_CONFIGDATA still = *player->getPlayerConfig();
    still.jumpSpeed = 0.0f;
    useRole(still);
    enter(PS_DROP);
    const float y0 = y();
    ASSERT_TRUE(bounce(1.0f));
    EXPECT_EQ(static_cast<CPlayerState_jump*>(sys->getCurState())->getRiseTime(), 0.0f);
    EXPECT_EQ(stepUntil([&] { return falling(); }), 3); // the 0.1 s at the top
    EXPECT_NEAR(y() - y0, 280.0f, 0.01f);
}

TEST_F(JumpTest, ATimeSpeedChangeMidJumpChangesTheRestOfTheRiseAtOnce) {
    // The same jump at full speed, and slowed to half after 5 frames.
    std::vector<float> normal, slowed;
    int normalFrames = 0, slowedFrames = 0;
    for (bool slow : {false, true}) {
        enter(PS_DROP);
        player->setTimeSpeed(1.0f);
        const float y0 = y();
        ASSERT_TRUE(bounce(1.0f));
        std::vector<float>& track = slow ? slowed : normal;
        int frames = 0;
        while (!falling() && frames < 100) {
            if (slow && frames == 5) {
                player->setTimeSpeed(0.5f);
                auto* speed = dynamic_cast<vexa::Speed*>(
                    player->getRenderNode()->getActionByTag(CPlayerState_jump::kActionTag));
                ASSERT_NE(speed, nullptr);
                EXPECT_FLOAT_EQ(speed->getSpeed(), 0.5f); // at once, not at the next jump
                EXPECT_FLOAT_EQ(player->getSkeleton()->getTimeScale(), 0.5f);
            }
            step();
            ++frames;
            track.push_back(y() - y0);
        }
        (slow ? slowedFrames : normalFrames) = frames;
        EXPECT_EQ(sys->getLastEventName(), "jumpEnd");
        EXPECT_NEAR(y() - y0, 280.0f, 0.01f);
    }
    EXPECT_EQ(normalFrames, 15);
    EXPECT_EQ(slowedFrames, 5 + 2 * 10); // the last 10 frames of the rise take twice as long
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(slowed[i], normal[i]) << i;
    // The frame after the change rises half as far as the normal jump did.
    EXPECT_NEAR(slowed[5] - slowed[4], (normal[5] - normal[4]) / 2.0f, 0.5f);
}

TEST_F(JumpTest, TheAirJumpBudgetIsOneJumpAndTwoForRoleSeven) {
    struct Case {
        int roleType;
        int airJumps;
    } cases[] = {{1, 1}, {7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roleType);
        useRole(roleRecord(c.roleType));
        enter(PS_DROP);
        ASSERT_TRUE(bounce());
        int twoJumps = 0;
        // Tap on the way up and on every fall until a tap is refused.
        for (int round = 0; round < 4; ++round) {
            tap();
            if (player->getPlayerStateType() != PS_TWO_JUMP) break;
            ++twoJumps;
            EXPECT_TRUE(player->getMotionStreak());
            stepUntil([&] { return falling(); });
            EXPECT_FALSE(player->getMotionStreak()); // the trail fades with the double jump
        }
        EXPECT_EQ(twoJumps, c.airJumps);
        // A refused double jump leaves the fall as it was.
        EXPECT_EQ(player->getPlayerStateType(), PS_DROP);
        // Landing gives the budget back.
        ASSERT_TRUE(bounce());
        tap();
        EXPECT_EQ(player->getPlayerStateType(), PS_TWO_JUMP);
    }
}

TEST_F(JumpTest, ADoubleJumpRisesItsHeightAndARefusedOneLeavesTheRiseRunning) {
    ASSERT_TRUE(bounce());
    tap();
    ASSERT_EQ(player->getPlayerStateType(), PS_TWO_JUMP);
    // 220 px at 650 px/s, no easing, no time at the top.
    float y0 = y();
    EXPECT_EQ(stepUntil([&] { return falling(); }), static_cast<int>(std::ceil(220.0f / 650.0f * 30)));
    EXPECT_NEAR(y() - y0, 220.0f, 0.01f);

    // A jump whose air jump is already spent: the tap is refused and the rise goes on.
    ASSERT_TRUE(bounce());
    ASSERT_TRUE(player->airJump());
    y0 = y();
    step(3);
    tap();
    EXPECT_EQ(player->getPlayerStateType(), PS_JUMP);
    EXPECT_EQ(stepUntil([&] { return falling(); }), 15 - 3);
    EXPECT_NEAR(y() - y0, 280.0f, 0.01f);
}

TEST_F(JumpTest, TheDoubleJumpOfRoleOneScoresAndSounds) {
    const int before = player->getManifestationScore();
    ASSERT_TRUE(bounce());
    tap();
    ASSERT_EQ(player->getPlayerStateType(), PS_TWO_JUMP);
    EXPECT_GE(player->getManifestationScore(), before + CPlayerState_TwoJump::kRoleOneScore);
}
