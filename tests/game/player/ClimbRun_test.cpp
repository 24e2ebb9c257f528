// A short climb played through the input the player reads: the world starts the player, the
// countdown ends in a jump, the ledges bounce it up, Space double-jumps it over a gap that a
// plain jump cannot cross, the tilt steers it onto the last ledge, and the height wins. The
// same climb without Space stays below the gap; steering off the ledges falls out of the view.
#include "game/app/CInputMgr.h"
#include "game/world/CGameResultChecker.h"
#include "support/GameWorldFixture.h"

#include "engine/base/EventAcceleration.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

using Key = vexa::EventKeyboard::KeyCode;

class ClimbRunTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        CInputMgr::getInstance();
        director->setAccelerometerEnabled(true); // as the host does
        ValueMap desc = levelDesc(1, 3000.0f);
        desc["isBeginGround"] = Value(true);
        desc["playerInitPos"] = Value(ValueMap{{"x", Value(324.0f)}, {"y", Value(60.0f)}});
        desc["resultConditions"] = Value(ValueVector{Value(ValueMap{
            {"type", Value("win")}, {"conditions", Value(ValueMap{{"height", Value(kWinHeight)}})}})});
        world = makeWorld(desc);
        ASSERT_NE(world, nullptr);
        // Two ledges a plain jump climbs (280 px), a gap of 420 px that needs the double jump
        // (220 px more), and the last ledge to the right.
        stackSection(world->getMapLayer(1),
                     sectionNode(3000.0f, {pedalNode(Vec2(324, 250)), pedalNode(Vec2(324, 500)),
                                           pedalNode(Vec2(kLastLedgeX, 920))}));
        player = world->getPlayer();
        world->start();
    }
    void key(Key code, bool pressed) {
        director->queueInputEvent([code, pressed] {
            vexa::EventKeyboard e(code, pressed);
            vexa::Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
        });
    }
    void tilt(double x) {
        director->queueInputEvent([x] {
            vexa::EventAcceleration e(vexa::Acceleration{x, 0.0, 0.0, 0.0});
            vexa::Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
        });
    }
    float x() const { return player->getRenderNode()->getPositionX(); }
    float y() const { return player->getRenderNode()->getPositionY(); }

    /** Plays up to frames frames; each frame first asks script what to press. Stops when the
     *  run is decided. */
    void play(int frames, const std::function<void()>& script) {
        for (int i = 0; i < frames && world->getGameState() == EGS_PLAYING; ++i) {
            script();
            step();
            highest = std::max(highest, y());
        }
    }

    static constexpr int kWinHeight = 1100; // above the double jump's top: only the last ledge reaches it
    static constexpr float kLastLedgeX = 460.0f;
    CGameWorld* world = nullptr;
    CPlayer* player = nullptr;
    float highest = 0.0f;
};

} // namespace

TEST_F(ClimbRunTest, SpaceDoubleJumpsOverTheGapAndTheTiltSteersOntoTheLastLedge) {
    bool tapped = false, released = false;
    int startFrame = -1, frame = 0;
    play(30 * 20, [&] {
        ++frame;
        if (startFrame < 0 && player->isWaitingForStart()) startFrame = frame;
        // At the top of a jump from the second ledge: Space, and steer right until above the
        // last ledge.
        if (!tapped && player->getPlayerStateType() == PS_DROP && y() > 700.0f) {
            key(Key::KEY_SPACE, true);
            tilt(0.1);
            tapped = true;
        } else if (tapped && !released) {
            key(Key::KEY_SPACE, false);
            released = true;
        }
        if (tapped && x() >= kLastLedgeX) tilt(0.0);
    });
    EXPECT_EQ(world->getGameState(), EGS_WON) << "highest " << highest;
    EXPECT_TRUE(tapped);
    EXPECT_EQ(startFrame, 31); // the world starts its player a second after it began
    EXPECT_GE(y(), static_cast<float>(kWinHeight));
    EXPECT_GT(x(), 360.0f);                       // steered over from the middle, onto the last ledge
    EXPECT_GT(world->getThisGameUseTime(), 0.0f); // the clock ran from "go"
}

TEST_F(ClimbRunTest, WithoutSpaceThePlayerBouncesBelowTheGapAndSteeringAwayFallsOut) {
    play(30 * 10, [] {});
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
    EXPECT_GT(highest, 750.0f); // up to the second ledge's jump, short of the last ledge
    EXPECT_LT(highest, 900.0f);

    // Steer hard left and keep bouncing: off the ledges, the fall leaves the view.
    tilt(-0.5);
    play(30 * 10, [] {});
    EXPECT_EQ(world->getGameState(), EGS_LOST);
    EXPECT_TRUE(player->isDead());
}
