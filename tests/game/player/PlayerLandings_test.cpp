// Every pedal kind's landing request reaches the player's state machine through its tables:
// a falling player (a test drop state) that comes down on a block bounces into a test jump
// state by "blockBounce".
#include "game/map/pedals/PedalFixture.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/PlayerStateKinds.h"
#include "game/player/states/CPlayerState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pedaltest;

namespace {

// Overrides nothing but the type, so the fall in the test comes from the test's own move action
// and a state change is visible as a bare change of type.
class Standing : public CPlayerState {
public:
    explicit Standing(PLAYER_STATE t) : type(t) {}
    PLAYER_STATE getStateType() const override { return type; }
    PLAYER_STATE type;
};

class PlayerLandingTest : public PedalFixture {};

} // namespace

TEST_F(PlayerLandingTest, EveryPedalKindBouncesAFallingPlayer) {
    struct Case {
        const char* kind;
        std::function<vexa::Node*(const Vec2&)> make;
    } cases[] = {
        {"plain pedal", [](const Vec2& at) { return pedalNode(at); }},
        {"once pedal", [](const Vec2& at) { return onceNode(at); }},
        {"thorn", [](const Vec2& at) { return thornNode(at); }},
        {"timed thorn", [](const Vec2& at) { return timedThornNode(at, "p-CBTPstime:5,CBTPthorntime:5"); }},
        {"flip pedal",
         [](const Vec2& at) { return flipNode(at, "p-BFPCFlipStayTime:5,BFPCFlipNeedTime:5"); }},
        {"stove pedal",
         [](const Vec2& at) { return stoveNode(at, "p-BSPCOpenNeedTime:5,BSPCCloseNeedTime:5"); }},
        {"shake board", [](const Vec2& at) { return shakeNode(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind starts from a fresh setup; the player and its state system are read only
        // afterwards, because they belong to the world in use.
        useWorld(false);
        CPlayer* player = world->getPlayer();
        CPlayerStateSys* sys = player->getStateSys();
        // PS_DROP is the state the test starts in and PS_JUMP the one the bounce must find; both
        // have to be installed before changeState below.
        for (PLAYER_STATE t : {PS_JUMP, PS_DROP, PS_DEAD})
            sys->installStateForTest(std::make_unique<Standing>(t));
        player->changePlayerHp(10.0f); // the thorns hurt on the way down
        ASSERT_NE(place<CBaseMapBlock>({c.make(Vec2(324, 400))}), nullptr);
        step(2);
        ASSERT_NE(sys->changeState(PS_DROP, "test", USER_EVENTDATA()), nullptr);
        // Starts 80 px above the block's position, so the landing happens during the move and not
        // at placement.
        player->getRenderNode()->setPosition(Vec2(324, 480));
        player->getRenderNode()->runAction(StepMove::create(Vec2(0, -5)));
        // The limit of 40 frames ends the loop for a kind that never bounces; the state is then
        // still PS_DROP and the check below fails.
        for (int i = 0; i < 40 && player->getPlayerStateType() == PS_DROP; ++i)
            step();
        player->getRenderNode()->stopAllActions();
        EXPECT_EQ(player->getPlayerStateType(), PS_JUMP);
        // The type alone could also come from a direct changeState; the event name shows which
        // request caused the jump.
        EXPECT_EQ(sys->getLastEventName(), "blockBounce");
    }
}
