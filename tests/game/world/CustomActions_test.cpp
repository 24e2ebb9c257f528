/*
 * Runs three custom actions on nodes and reads the result after a counted number of frames: a
 * chase toward another node, a relative z-order change and a fade of a map layer's effect level. A
 * frame is 1/30 s, so the expected values follow from speed or duration times the frames stepped.
 * Most target nodes come from at(); the fade needs a real layer and takes it from a two-layer
 * world.
 */
#include "game/world/ArriveToNodeAction.h"
#include "game/world/CActionMapLayerEffect.h"
#include "game/world/changeZOrderBy.h"

#include "support/GameWorldFixture.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

class CustomActionsTest : public GameWorldFixture {
protected:
    // The node becomes a child of the scene and the returned pointer is only borrowed.
    vexa::Node* at(const Vec2& p) {
        vexa::Node* n = vexa::Node::create();
        n->setPosition(p);
        scene->addChild(n);
        return n;
    }
};

} // namespace

TEST_F(CustomActionsTest, ArriveAtZeroDistanceLandsInTheFirstStep) {
    vexa::Node* coin = at(Vec2(100, 100));
    vexa::Node* player = at(Vec2(100, 100));
    vexa::RefPtr<ArriveToNodeAction> a(ArriveToNodeAction::create(600.0f, player)); // outlives its run
    coin->runAction(a.get());
    step();
    EXPECT_TRUE(a->isArrived());
    EXPECT_EQ(coin->getPosition(), Vec2(100, 100)); // no direction was made up
    EXPECT_EQ(coin->getNumberOfRunningActions(), 0u);
}

TEST_F(CustomActionsTest, ArriveChasesAMovingDestinationAndLandsExactly) {
    vexa::Node* coin = at(Vec2(0, 0));
    vexa::Node* player = at(Vec2(300, 400));                     // 500 px away
    coin->runAction(ArriveToNodeAction::create(600.0f, player)); // 20 px a frame
    // 24 frames cover 480 of the 500 px, 0.96 of the line from (0, 0): 300 * 0.96 = 288 and 400 *
    // 0.96 = 384.
    step(24);
    EXPECT_NEAR(coin->getPositionX(), 288.0f, 1e-3f);
    EXPECT_NEAR(coin->getPositionY(), 384.0f, 1e-3f);
    step(); // 20 px left: the step covers it
    EXPECT_EQ(coin->getPosition(), Vec2(300, 400));
    EXPECT_EQ(coin->getNumberOfRunningActions(), 0u);

    // A destination that flees faster than the speed is never reached.
    player->runAction(StepMove::create(Vec2(30, 0)));
    // The coin starts this chase standing on the player, and zero distance counts as arrival. The
    // chase can only stay open if the player has moved off before its first step, so the player's
    // action is started first.
    vexa::RefPtr<ArriveToNodeAction> chase(ArriveToNodeAction::create(600.0f, player));
    coin->runAction(chase.get());
    step(60);
    EXPECT_FALSE(chase->isArrived());
    EXPECT_EQ(coin->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(ArriveToNodeAction::create(1.0f, player)->clone(), nullptr);
}

TEST_F(CustomActionsTest, ChangeZOrderSteps) {
    struct Case {
        int delta;
        std::vector<int> frames; // z after frames 1..n of a 0.2 s action (6 frames)
    } cases[] = {
        {5, {0, 1, 2, 3, 4, 5}},       // 0.83, 1.67, 2.5, 3.33, 4.17, 5 truncated
        {-3, {0, -1, -1, -2, -2, -3}}, // -0.5, -1, -1.5, -2, -2.5 -> -2 (toward zero), -3
    };
    for (const Case& c : cases) {
        vexa::Node* n = at(Vec2::ZERO);
        n->setLocalZOrder(0);
        n->runAction(changeZOrderBy::create(0.2f, c.delta));
        std::vector<int> got;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            step();
            got.push_back(n->getLocalZOrder());
        }
        EXPECT_EQ(got, c.frames) << c.delta;
    }
}

TEST_F(CustomActionsTest, ChangeZOrderKeepsAChangeMadeMeanwhile) {
    vexa::Node* n = at(Vec2::ZERO);
    n->setLocalZOrder(100);
    n->runAction(changeZOrderBy::create(1.0f, 5));
    step(15);
    // Halfway the action has added 2 (2.5 truncated), so z goes from 102 to 112 here, and the
    // second half adds the other 3. An action that wrote start plus delta would discard the 10 and
    // end at 105.
    n->setLocalZOrder(n->getLocalZOrder() + 10);
    step(15);
    EXPECT_EQ(n->getLocalZOrder(), 115);
}

TEST_F(CustomActionsTest, LayerEffectFadesTheLayerOfItsNodeOnly) {
    CGameWorld* world = makeWorld(levelDesc(2));
    ASSERT_NE(world, nullptr);
    CMapLayer* layer = world->getMapLayer(2);
    EXPECT_FLOAT_EQ(layer->getEffectLv(), 1.0f); // the layer behind the current one
    layer->getRenderNode()->runAction(CActionMapLayerEffect::create(1.0f, 1.0f, 0.0f));
    step(15);
    EXPECT_NEAR(layer->getEffectLv(), 0.5f, 1e-5f);
    step(15);
    EXPECT_FLOAT_EQ(layer->getEffectLv(), 0.0f);

    vexa::Node* plain = at(Vec2::ZERO);
    plain->setUserData(layer); // a stale pointer on another node is not taken for a layer
    plain->runAction(CActionMapLayerEffect::create(0.1f, 0.0f, 1.0f));
    // 0.1 s is 3 frames, so the action has run out by now; had it followed the user data, the
    // level would be 1.
    step(4);
    EXPECT_FLOAT_EQ(layer->getEffectLv(), 0.0f);

    auto* fade = CActionMapLayerEffect::create(2.0f, 0.2f, 0.7f);
    auto* back = fade->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(back->getFrom(), 0.7f);
    EXPECT_FLOAT_EQ(back->getTo(), 0.2f);
    EXPECT_FLOAT_EQ(fade->clone()->getFrom(), 0.2f);
}
