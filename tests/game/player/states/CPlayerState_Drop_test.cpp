// The fall and death: the fall's speed over time, a fall out of the screen, and a dead player
// that holds still until its hit animation has played.
#include "game/player/states/CPlayerState_Dead.h"
#include "game/player/states/CPlayerState_Drop.h"
#include "tests/game/player/states/MovementStateFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonTrackEntry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace statetest;

namespace {

class DropTest : public MovementStateFixture {
protected:
    void SetUp() override {
        MovementStateFixture::SetUp();
        useWorld(levelDesc(1, 200000.0f));
    }
};

} // namespace

TEST_F(DropTest, TheFallSpeedGrowsLinearlyAndMovesOncePerTick) {
    PLAYER_CONFIGDATA r = roleRecord(1);
    r.playerDownStartSpeed = -300.0f;
    r.playerDownAddSpeed = -400.0f;
    useRole(r);
    player->getRenderNode()->setPosition(Vec2(324, 100000));
    enter(PS_DROP);
    auto* drop = static_cast<CPlayerState_Drop*>(sys->getCurState());
    // The fall alone (the view would let the player leave the screen after a few hundred px).
    world->pause();
    float last = y();
    for (int i = 1; i <= 60; ++i) {
        drop->stateTick(kDt);
        const float v = -300.0f - 400.0f * (static_cast<float>(i) * kDt);
        EXPECT_NEAR(y() - last, v * kDt, 0.02f) << "tick " << i;
        last = y();
    }
    EXPECT_NEAR(drop->getFallTime(), 2.0f, 1e-4f);
    EXPECT_NEAR(drop->getFallSpeed(), -1100.0f, 0.05f);

    // At half time speed the same speed moves half as far.
    player->setTimeSpeed(0.5f);
    drop->stateTick(kDt);
    EXPECT_NEAR(y() - last, drop->getFallSpeed() * kDt * 0.5f, 0.02f);
}

TEST_F(DropTest, FallingOutOfTheScreenKillsAndTheDeadHoldStillUntilTheHitHasPlayed) {
    vexa::SilentAudioBackend* audio = vexa::AudioEngine::useSilentBackend();
    vexa::FileUtils::getInstance()->addSearchPath("ogg/");
    enter(PS_DROP);
    player->getRenderNode()->setPosition(Vec2(324, -30));
    step(3);
    ASSERT_TRUE(player->isDead());
    EXPECT_EQ(sys->getLastEventName(), "dead");
    EXPECT_EQ(std::count_if(audio->getCalls().begin(), audio->getCalls().end(),
                            [](const auto& c) {
                                return c.op == "playEffect" && c.path.find("dead.ogg") != std::string::npos;
                            }),
              1);
    EXPECT_FALSE(player->isPhyEnable());
    EXPECT_FALSE(player->clockRuns());
    vexa::AudioEngine::destroyInstance();
}

TEST_F(DropTest, TheDeadStateHoldsUntilGethitEnds) {
    player->getRenderNode()->setPosition(Vec2(324, 5000));
    enter(PS_DROP);
    step(10); // falling: the hold of a dead state must not reach a later fall
    ASSERT_TRUE(player->onPlayerStateEvent("dead", USER_EVENTDATA()));
    auto* dead = static_cast<CPlayerState_Dead*>(sys->getCurState());
    vexa::SkeletonAnimation* skeleton = player->getSkeleton();
    ASSERT_EQ(skeleton->getCurrent(0)->getAnimationName(), "gethit");
    const int hitFrames = static_cast<int>(std::ceil(skeleton->getCurrent(0)->getDuration() * 30.0f));
    ASSERT_GT(hitFrames, 2);
    EXPECT_TRUE(dead->isHeld());
    EXPECT_FALSE(player->isPhyEnable());

    // The world stops at the loss; the state system still ticks the dead player.
    const float y0 = y();
    int heldFrames = 0;
    while (dead->isHeld() && heldFrames < 300) {
        step();
        sys->update(kDt);
        ++heldFrames;
        if (dead->isHeld()) {
            ASSERT_EQ(y(), y0) << heldFrames;
        }
    }
    EXPECT_NEAR(heldFrames, hitFrames, 1);
    EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "dead");
    sys->update(kDt);
    EXPECT_LT(y(), y0); // now it falls at the role's fall speed
    EXPECT_TRUE(skeleton->getCurrent(0)->getLoop());

    // "dead" again is no second death; a fall entered later is not held.
    EXPECT_FALSE(player->onPlayerStateEvent("dead", USER_EVENTDATA()));
    ASSERT_TRUE(player->onPlayerStateEvent("resurgence", USER_EVENTDATA()));
    EXPECT_TRUE(player->isPhyEnable());
}
