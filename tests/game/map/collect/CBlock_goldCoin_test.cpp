/*
 * Checks gold coin blocks placed in a test world, and then the table of coin kinds on its own. A
 * typical test places a coin on a layer, moves a rider through it, and reads the offers that rider
 * received, the sounds played and the state left on the coin. Layer changes, kind changes and
 * transforms reach the coins as user events, largely through post(), and their effects are checked
 * without a step in between. A story world lets a taken coin go while an endless one only hides it
 * until reset(), so a story coin that is read after being taken is held by a RefPtr.
 */
#include "game/map/collect/CBlock_goldCoin.h"

#include "CollectFixture.h"
#include "game/map/collect/GoldCoinKinds.h"

#include "engine/anim/Bone.h"
#include "engine/physics/PhysicsShape.h"

#include <gtest/gtest.h>

using namespace collecttest;

namespace {

class CoinTest : public CollectFixture {
protected:
    // Null data selects the event form without a data argument, so a test can send an event that
    // carries nothing at all, which differs from sending Value(0).
    void post(USER_EVENT_C c, int code, const Value& data = Value()) {
        CEventMgr::getInstance()->dispatchUserEventImm(data.isNull() ? USER_EVENTDATA(c, code)
                                                                     : USER_EVENTDATA(c, code, data));
    }
    static ValueMap coinData(const USER_EVENTDATA& e) { return e.getEventData().asValueMap(); }
};

} // namespace

TEST_F(CoinTest, TouchedCoinsOfferTheirKindAndCountAndSoundTheirKind) {
    struct Case {
        const char* params;
        int kind;
        int count;
        const char* sound; // "" for none
    } cases[] = {
        {"", 2, 1, "coin_1.ogg"},
        {"p-coinType:0,CBGCAddCoinNum:3", 0, 3, "coin_3.ogg"},
        {"p-coinType:1", 1, 1, "coin_2.ogg"},
        {"p-coinType:9", 9, 1, "coin_4.ogg"},
        {"p-coinType:6,CBGCAddCoinNum:2", 6, 2, "candy_4.ogg"},
        {"p-coinType:7", 7, 1, ""},
        {"p-coinType:12", 12, 1, ""},           // outside the table: nothing sounds
        {"p-coinType:abc", 2, 1, "coin_1.ogg"}, // not a number: as if absent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        auto* coin = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500), c.params)});
        ASSERT_NE(coin, nullptr);
        // Taking the coin removes it from the story world, so this reference keeps it alive for
        // the isTaken() and isInGameWorld() checks below.
        vexa::RefPtr<CBlock_goldCoin> keep(coin);
        silent->clearCalls();
        Rider* r = take(coin);
        const auto offers = sent(r, UEV_BLOCK_GOLD_COIN);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(coinData(offers[0]).at("coinType").asInt(), c.kind);
        EXPECT_EQ(coinData(offers[0]).at("addCoinNum").asInt(), c.count);
        EXPECT_TRUE(coin->isTaken());
        EXPECT_FALSE(coin->isInGameWorld()); // a story world lets a taken coin go
        const auto effects = effectsPlayed();
        // A named sound must occur exactly once in the list, so playing it twice for one touch
        // fails too.
        EXPECT_EQ(std::count(effects.begin(), effects.end(), c.sound), *c.sound ? 1 : 0);
        dismiss(r);
    }
}

TEST_F(CoinTest, ACoinRefusedStaysAndStillSounds) {
    auto* coin = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500))});
    silent->clearCalls();
    // The handler's false is the refusal. The ride goes on through the coin afterwards, so the
    // single offer expected below also shows that a refused coin does not ask again during the
    // same pass.
    Rider* r = ride(Vec2(324, 380), Vec2(0, 12), 20, [](const USER_EVENTDATA&) { return false; });
    EXPECT_EQ(sent(r, UEV_BLOCK_GOLD_COIN).size(), 1u);
    EXPECT_FALSE(coin->isTaken());
    EXPECT_TRUE(coin->isInGameWorld());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"coin_1.ogg"});
    EXPECT_EQ(preSolves, 0); // coins never collide
}

TEST_F(CoinTest, ATakenCoinLeavesTheMapByTheWorldsRule) {
    // Story: alone it leaves the world; in a container only it goes. Endless: only hidden.
    auto* alone = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500))});
    vexa::RefPtr<CBlock_goldCoin> keepAlone(alone);
    dismiss(takeAt(Vec2(324, 500)));
    EXPECT_FALSE(alone->isInGameWorld());

    vexa::Node* a = coinNode(Vec2(-100, 0));
    vexa::Node* b = coinNode(Vec2(100, 0));
    auto* box = placeOn<CBlockGroup>(1, {groupNode("blockContainer", Vec2(324, 500), {a, b})});
    ASSERT_NE(box, nullptr);
    dismiss(take(box->getInsideBlocks().front()));
    EXPECT_TRUE(box->isInGameWorld());
    EXPECT_EQ(box->getInsideBlocks().size(), 1u);

    useRecordingWorld(true);
    auto* endless = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500))});
    dismiss(takeAt(Vec2(324, 500)));
    // Staying in the world, merely hidden and without contacts, is what lets reset() bring this
    // same object back and clear its taken state.
    EXPECT_TRUE(endless->isInGameWorld());
    EXPECT_FALSE(endless->getRenderNode()->isVisible());
    EXPECT_FALSE(endless->isPhyEnable());
    endless->reset();
    EXPECT_TRUE(endless->getRenderNode()->isVisible());
    EXPECT_TRUE(endless->isPhyEnable());
    EXPECT_FALSE(endless->isTaken());
}

TEST_F(CoinTest, OnlyCoinsOfTheCurrentLayerCanBeTakenAndNoneDuringAChange) {
    useRecordingWorld(false, 2);
    auto* front = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500))});
    auto* back = placeOn<CBlock_goldCoin>(2, {coinNode(Vec2(324, 500))});
    // Both coins share one position, so only the layer decides which can be taken. -1 matches
    // neither layer 1 nor layer 2, which switches both bodies off, and the rider below gets no
    // offer from either.
    post(UEC_GAME, UEV_GAME_LAYER_CHANGED, Value(-1));
    EXPECT_FALSE(front->isPhyEnable());
    EXPECT_FALSE(back->isPhyEnable());
    Rider* r = takeAt(Vec2(324, 500));
    EXPECT_TRUE(sent(r, UEV_BLOCK_GOLD_COIN).empty());
    dismiss(r);
    post(UEC_GAME, UEV_GAME_LAYER_CHANGED, Value(2));
    EXPECT_FALSE(front->isPhyEnable());
    EXPECT_TRUE(back->isPhyEnable());
    post(UEC_GAME, UEV_GAME_LAYER_CHANGED); // no data: no layer
    EXPECT_FALSE(back->isPhyEnable());
    post(UEC_GAME, UEV_GAME_LAYER_CHANGED, Value(1));
    EXPECT_TRUE(front->isPhyEnable());
    EXPECT_FALSE(back->isPhyEnable());
}

TEST_F(CoinTest, ACoinTakenInTheEndlessWorldIsNotBroughtBackByALayerChange) {
    useRecordingWorld(true);
    auto* coin = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500))});
    dismiss(takeAt(Vec2(324, 500)));
    // Layer 1 is the coin's own, so this event would switch on a coin that had not been taken. The
    // taken state has to win over it.
    post(UEC_GAME, UEV_GAME_LAYER_CHANGED, Value(1));
    post(UEC_COIN, UEV_COIN_CHANGE_TYPE); // rebuilding its box keeps it off too
    EXPECT_FALSE(coin->isPhyEnable());
    Rider* again = takeAt(Vec2(324, 500));
    EXPECT_TRUE(sent(again, UEV_BLOCK_GOLD_COIN).empty());
}

TEST_F(CoinTest, CoinKindsTurnIntoTheirCandiesAndTheBodyFollowsTheNewLook) {
    struct Case {
        int from;
        int to; // -1: unchanged
    } cases[] = {{0, 5}, {1, 4}, {2, 3}, {9, 6}, {3, -1}, {6, -1}, {7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        auto* coin =
            placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500), "p-coinType:" + std::to_string(c.from))});
        // Bone "2" shows the kind the coin was placed with. Bone "18" shows nothing (-1) until a
        // change, then the new kind: a coin placed as 0 ends with index 5 here.
        vexa::Bone* changed = coin->getArmature()->getBone("18");
        EXPECT_EQ(coin->getArmature()->getBone("2")->getDisplayIndex(), c.from);
        EXPECT_EQ(changed->getDisplayIndex(), -1);
        // Calling the handler directly gives access to its return value, which is true only when
        // the kind really changed.
        const bool changes = coin->onUserEvent(USER_EVENTDATA(UEC_COIN, UEV_COIN_CHANGE_TYPE));
        EXPECT_EQ(changes, c.to >= 0);
        EXPECT_EQ(coin->getCoinType(), c.to >= 0 ? c.to : c.from);
        // An unchanged coin is not ridden and stays at this spot. A changing row added after such
        // a row would send its rider through both coins and break the count of one offer.
        if (c.to < 0) continue;
        EXPECT_EQ(changed->getDisplayIndex(), c.to);
        step();
        EXPECT_EQ(coin->getArmature()->getAnimation()->getCurrentMovementID(), "state5"); // a candy now
        // The new box keeps the coin's filter and its layer's group.
        ASSERT_EQ(coin->getPhyBody()->getShapes().size(), 1u);
        vexa::PhysicsShape* box = coin->getPhyBody()->getFirstShape();
        EXPECT_EQ(box->getCategoryBitmask(), PHY_CATEGORY_MAP);
        EXPECT_EQ(box->getCollisionBitmask(), 0u);
        EXPECT_EQ(box->getContactTestBitmask(), PHY_CATEGORY_PLAYER);
        EXPECT_EQ(box->getGroup(), 1);
        Rider* r = take(coin);
        const auto offers = sent(r, UEV_BLOCK_GOLD_COIN);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(coinData(offers[0]).at("coinType").asInt(), c.to);
        dismiss(r);
    }
}

TEST_F(CoinTest, TheTransformChangesTheLookAndBack) {
    auto* coin = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500), "p-coinType:0")});
    auto* candy = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 700), "p-coinType:4")});
    step();
    vexa::ArmatureAnimation* anim = coin->getArmature()->getAnimation();
    EXPECT_EQ(anim->getCurrentMovementID(), "state1");
    EXPECT_EQ(candy->getArmature()->getAnimation()->getCurrentMovementID(), "state5");
    post(UEC_GAME, UEV_GAME_COIN_TRANSFORM, Value(ValueMap{{"changeType", Value(1)}}));
    EXPECT_TRUE(coin->isTransformed());
    // The flash starts with the event itself, before any step. A repeated request further down
    // must leave "state3" running and not start the flash again.
    EXPECT_EQ(anim->getCurrentMovementID(), "state2");
    step(20); // the flash, then the transformed idle
    EXPECT_EQ(anim->getCurrentMovementID(), "state3");
    post(UEC_GAME, UEV_GAME_COIN_TRANSFORM, Value(ValueMap{{"changeType", Value(1)}})); // already
    EXPECT_EQ(anim->getCurrentMovementID(), "state3");
    post(UEC_GAME, UEV_GAME_COIN_TRANSFORM, Value(ValueMap{})); // absent reads as 0: back
    EXPECT_FALSE(coin->isTransformed());
    EXPECT_EQ(anim->getCurrentMovementID(), "state1");
    EXPECT_EQ(candy->getArmature()->getAnimation()->getCurrentMovementID(), "state5");
}

TEST_F(CoinTest, ACoinDrawsInFrontOfItsLayersBlocks) {
    useRecordingWorld(false, 2);
    auto* front = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(324, 500))});
    auto* back = placeOn<CBlock_goldCoin>(2, {coinNode(Vec2(324, 500))});
    // The two layers' coins lie 100 apart, and the higher value belongs to layer 1.
    EXPECT_EQ(front->getRenderNode()->getLocalZOrder(), 4920);
    EXPECT_EQ(back->getRenderNode()->getLocalZOrder(), 4820);
}

TEST_F(CoinTest, TheMagnetPullsACoinOnceAndALayerChangeOrResetStopsIt) {
    auto* coin = placeOn<CBlock_goldCoin>(1, {coinNode(Vec2(100, 500))});
    Probe* target = Probe::create(nullptr);
    target->getRenderNode()->setPosition(Vec2(500, 500));
    world->getMapLayer(1)->addGameObject(target);
    coin->attactBy(target);
    EXPECT_TRUE(coin->isAttracted());
    vexa::Action* pull = coin->getRenderNode()->getActionByTag(CBlock_goldCoin::kMagnetActionTag);
    coin->attactBy(target); // a second pull does not replace the first
    EXPECT_EQ(coin->getRenderNode()->getActionByTag(CBlock_goldCoin::kMagnetActionTag), pull);
    // Three steps of 1/30 s at 1300 points a second cover 130 points, so the coin is near x = 230,
    // still 270 short of the target and in mid-pull.
    step(3);
    // 1300 points a second towards the target.
    EXPECT_NEAR(coin->getRenderNode()->getPositionX(), 100 + 3 * 1300.0f / 30, 0.5f);
    // The pull ends even though the event names the coin's own layer. The next attactBy() starts a
    // new one, so stopping does not use up the coin's ability to be pulled.
    post(UEC_GAME, UEV_GAME_LAYER_CONVERT, Value(1));
    EXPECT_FALSE(coin->isAttracted());
    coin->attactBy(target);
    step(2);
    coin->reset();
    EXPECT_FALSE(coin->isAttracted());
    // Two pulls have moved the coin by now, and reset() must return it to where it was placed, not
    // to where the second pull began.
    EXPECT_EQ(coin->getRenderNode()->getPosition(), Vec2(100, 500));
}

TEST(GoldCoinKinds, EveryCoinKindTurnsIntoACandyAndCandiesStay) {
    for (const GoldCoinKind& k : getGoldCoinKinds()) {
        SCOPED_TRACE(k.type);
        // Comparing addresses demands the table's own row, so two rows with the same type would
        // fail here.
        EXPECT_EQ(findGoldCoinKind(k.type), &k);
        // A negative candy value marks a row that does not change. Since the target of each coin
        // must itself be a candy, one change is final and no chain can form.
        EXPECT_EQ(k.candy >= 0, k.isCoin);
        if (k.candy >= 0) {
            const GoldCoinKind* candy = findGoldCoinKind(k.candy);
            ASSERT_NE(candy, nullptr);
            EXPECT_FALSE(candy->isCoin);
        }
        EXPECT_STREQ(goldCoinIdleMovement(k.type), k.isCoin ? "state1" : "state5");
    }
    EXPECT_EQ(findGoldCoinKind(10), nullptr);
    EXPECT_EQ(findGoldCoinKind(-1), nullptr);
    // A kind without a row falls back to the candies' idle movement, not the coins'.
    EXPECT_STREQ(goldCoinIdleMovement(-1), "state5");
}
