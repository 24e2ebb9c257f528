/*
 * Checks how a level description becomes a verdict: its elements are turned into conditions, and
 * check() on a world gives 0 while undecided, 1 for a win and 2 for a loss. The fixture builds a
 * world, its player and a checker for each test, and the tests then move the player, add coins,
 * set the clock or change the player's state before asking again. Most go through verdict(), which
 * loads the description anew on each call; others load it once to watch the world change or to
 * inspect the condition list. The last test lets the world's own tick reach the verdict.
 */
#include "game/world/CGameResultChecker.h"

#include "game/world/CResultCondition_Composite.h"
#include "game/world/CResultCondition_height.h"
#include "game/world/CResultCondition_oneCoinNum.h"
#include "support/GameWorldFixture.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

ValueMap cond(std::initializer_list<std::pair<const std::string, Value>> kv) {
    return ValueMap(kv);
}

// The conditions are either one map, giving a plain condition, or a list, giving a composite. A
// null compositeOp leaves the key out altogether, so the default is tested rather than an empty
// text.
Value element(const char* type, const Value& conditions, const char* compositeOp = nullptr) {
    ValueMap e{{"type", Value(type)}, {"conditions", conditions}};
    if (compositeOp) e["compositeOp"] = Value(compositeOp);
    return Value(e);
}

ValueMap descWith(ValueVector elements) {
    return ValueMap{{"resultConditions", Value(std::move(elements))}};
}

class ResultCheckerTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        world = makeWorld(levelDesc());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use world
        // and player without checking them.
        ASSERT_NE(world, nullptr);
        player = world->getPlayer();
        checker = CGameResultChecker::create();
    }
    // init() replaces the conditions of the previous call, so one checker serves a whole table of
    // cases. Were they kept, a "win" that held in one case would still decide the next.
    int verdict(const ValueMap& desc) {
        checker->init(desc);
        return checker->check(world);
    }
    CGameWorld* world = nullptr;
    CPlayer* player = nullptr;
    CGameResultChecker* checker = nullptr;
};

} // namespace

TEST_F(ResultCheckerTest, ALevelWithoutConditionsIsOnlyLostByDying) {
    EXPECT_EQ(verdict(ValueMap{}), 0);
    // The one entry is the dead-player check, which is there even when the description is empty.
    EXPECT_EQ(checker->getConditions().size(), 1u);
    player->setPlayerStateTypeForTest(PS_DEAD);
    EXPECT_EQ(verdict(ValueMap{}), 2);
}

TEST_F(ResultCheckerTest, TheFirstConditionThatHoldsDecidesAndDeathComesFirst) {
    player->getRenderNode()->setPositionY(2000.0f);
    world->addGoldCoin(5); // one pick-up
    const ValueMap desc = descWith({
        element("lost", Value(cond({{"coinNum", Value(1)}}))),
        element("win", Value(cond({{"height", Value(1500)}}))),
    });
    EXPECT_EQ(verdict(desc), 2); // both hold: the one listed first
    const ValueMap swapped = descWith({
        element("win", Value(cond({{"height", Value(1500)}}))),
        element("lost", Value(cond({{"coinNum", Value(1)}}))),
    });
    EXPECT_EQ(verdict(swapped), 1);
    player->setPlayerStateTypeForTest(PS_DEAD);
    EXPECT_EQ(verdict(swapped), 2); // a dead player loses before any level condition
}

TEST_F(ResultCheckerTest, CoinNumCountsCoinsPickedUpNotTheirValue) {
    const ValueMap twoCoins = descWith({element("win", Value(cond({{"coinNum", Value(2)}})))});
    world->addGoldCoin(5); // one coin worth 5: its value passes 2, the count does not
    EXPECT_EQ(verdict(twoCoins), 0);
    world->addGoldCoin(1);
    EXPECT_EQ(verdict(twoCoins), 1);
}

TEST_F(ResultCheckerTest, OperatorsAndDefaults) {
    // The player stands exactly on the target, which separates strict from inclusive operators:
    // 1000 >= 1000 holds, 1000 > 1000 does not.
    player->getRenderNode()->setPositionY(1000.0f);
    struct Case {
        ValueMap c;
        bool holds;
    } cases[] = {
        {cond({{"height", Value(1000)}}), true},                    // default >=
        {cond({{"height", Value(1000)}, {"op", Value(1)}}), false}, // <
        {cond({{"height", Value(1000)}, {"op", Value(2)}}), true},  // <=
        {cond({{"height", Value(1000)}, {"op", Value(3)}}), false}, // >
        {cond({{"height", Value(1000)}, {"op", Value(5)}}), true},  // =
        {cond({{"height", Value(1000)}, {"op", Value(6)}}), false}, // !=
        {cond({{"height", Value(1000)}, {"op", Value(7)}}), false}, // unknown: never
        {cond({{"height", Value(1000)}, {"op", Value(0)}}), false}, // present but 0: never
        {cond({{"time", Value(0)}}), false},                        // default >: 0 > 0
        {cond({{"scroe", Value(0)}}), true},
        {cond({{"glowworm", Value(0)}, {"maxNum", Value(3)}}), true},
        {cond({{"oneCoinNum", Value(1)}, {"type", Value(2)}}), false},
    };
    // Each case is the only "win" element, so a condition that holds gives 1 and one that fails
    // leaves the game undecided at 0.
    for (const Case& c : cases)
        EXPECT_EQ(verdict(descWith({element("win", Value(c.c))})), c.holds ? 1 : 0);
}

TEST_F(ResultCheckerTest, TheFirstKnownKeyDecidesTheKind) {
    // The order in which the keys are written has no influence: "coinNum" stands last here and
    // still decides. The caller owns the returned condition, hence the delete.
    auto* c = CGameResultChecker::createCondition(
        cond({{"oneCoinNum", Value(4)}, {"type", Value(9)}, {"maxNum", Value(6)}, {"coinNum", Value(1)}}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type(), CResultCondition::TYPE_COIN_NUM); // "coinNum" is tested before "oneCoinNum"
    delete c;
    auto* one = CGameResultChecker::createCondition(
        cond({{"oneCoinNum", Value(4)}, {"type", Value(9)}, {"maxNum", Value(6)}}));
    ASSERT_NE(one, nullptr);
    auto* typed = static_cast<CResultCondition_oneCoinNum*>(one);
    EXPECT_EQ(typed->target, 4);
    // The map's "type" key fills coinType; it is separate from type(), which tells the kind of
    // condition.
    EXPECT_EQ(typed->coinType, 9);
    EXPECT_EQ(typed->limit, 6);
    // A condition created directly has no verdict yet; "win" or "lost" comes from the element
    // around it.
    EXPECT_EQ(typed->result, 0);
    delete one;
    EXPECT_EQ(CGameResultChecker::createCondition(cond({{"speed", Value(3)}})), nullptr);
}

TEST_F(ResultCheckerTest, TimeHoldsInTheTickThatPassesTheTarget) {
    checker->init(descWith({element("lost", Value(cond({{"time", Value(60)}})))}));
    // The default comparison for time is strict: 60 > 60 fails, and one tick of 1/30 s later
    // 60.033 > 60 holds.
    world->setThisGameUseTime(60.0f);
    EXPECT_EQ(checker->check(world), 0);
    world->setThisGameUseTime(60.0f + 1.0f / 30.0f);
    EXPECT_EQ(checker->check(world), 2);
}

TEST_F(ResultCheckerTest, CompositesCombineTheirSubConditions) {
    // At 1000 the 500 target is met and the 5000 one is not, so a mixed pair tells "and" from
    // "or".
    player->getRenderNode()->setPositionY(1000.0f);
    const Value high = Value(cond({{"height", Value(500)}}));
    const Value tooHigh = Value(cond({{"height", Value(5000)}}));
    struct Case {
        ValueVector subs;
        const char* op;
        int expected;
    } cases[] = {
        {{high, high}, nullptr, 1},
        {{high, tooHigh}, nullptr, 0},
        {{high, tooHigh}, "or", 1},
        {{tooHigh, tooHigh}, "or", 0},
        {{high, tooHigh}, "xor", 0}, // any other text is "and"
        {{}, nullptr, 1},            // an empty "and" in the file holds
        {{}, "or", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdict(descWith({element("win", Value(c.subs), c.op)})), c.expected)
            << (c.op ? c.op : "and");
}

TEST_F(ResultCheckerTest, ConditionMapsWithoutAKnownKeyAreSkipped) {
    // An unknown map yields no condition instead of a null entry; a list whose entries all
    // fail is dropped rather than becoming an "and" of nothing that would win at once.
    checker->init(descWith({
        element("win", Value(cond({{"distance", Value(3)}}))),
        element("win", Value(ValueVector{Value(cond({{"distance", Value(3)}})), Value(cond({}))})),
        element("lost",
                Value(ValueVector{Value(cond({{"speed", Value(1)}})), Value(cond({{"time", Value(90)}}))})),
        element("win", Value(42)), // neither a map nor a list
    }));
    // Of the four elements only the third survives, reduced to its "time" entry. The size is
    // asserted because the next line reads index 1.
    ASSERT_EQ(checker->getConditions().size(), 2u); // dead player + the partly valid composite
    auto* composite = static_cast<CResultCondition_Composite*>(checker->getConditions()[1]);
    EXPECT_EQ(composite->type(), CResultCondition::TYPE_COMPOSITE);
    ASSERT_EQ(composite->conditions.size(), 1u);
    EXPECT_EQ(composite->conditions[0]->type(), CResultCondition::TYPE_TIME);
    EXPECT_EQ(composite->result, 2);
    // The element's verdict is passed down to the sub-conditions as well as set on the composite.
    EXPECT_EQ(composite->conditions[0]->result, 2);
    EXPECT_EQ(checker->check(world), 0);
}

TEST_F(ResultCheckerTest, LookupsWalkDepthFirst) {
    checker->init(descWith({
        element("win", Value(ValueVector{Value(cond({{"coinNum", Value(3)}})),
                                         Value(cond({{"height", Value(800)}}))})),
        element("lost", Value(cond({{"height", Value(100)}, {"op", Value(1)}}))),
    }));
    // The composite is listed first, so its inner height of 800 is met before the top-level height
    // of 100.
    auto* h = static_cast<CResultCondition_height*>(checker->getCondition(CResultCondition::TYPE_HEIGHT));
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->target, 800.0f); // the one inside the composite comes first
    EXPECT_EQ(h->result, 1);
    const auto all = checker->getConditionVec(CResultCondition::TYPE_HEIGHT);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], h);
    EXPECT_EQ(checker->getConditionVec(CResultCondition::TYPE_COMPOSITE).size(), 1u);
    EXPECT_EQ(checker->getCondition(CResultCondition::TYPE_GLOWWORM_NUM), nullptr);

    // Removal looks at the top level only, so h stays in its composite and is the one height
    // condition left after top is removed.
    EXPECT_FALSE(checker->removeCondition(h)); // not top level
    CResultCondition* top = all[1];
    EXPECT_TRUE(checker->removeCondition(top));
    EXPECT_EQ(checker->getConditionVec(CResultCondition::TYPE_HEIGHT).size(), 1u);
}

TEST_F(ResultCheckerTest, TheWorldTurnsAVerdictIntoItsGameState) {
    listenGame();
    // This loads the world's own checker; the fixture's checker plays no part here.
    world->initReulstChecker(descWith({element("win", Value(cond({{"height", Value(300)}})))}));
    world->start();
    player->setPlayerStateTypeForTest(PS_JUMP);
    step();
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
    player->getRenderNode()->setPositionY(320.0f);
    step();
    EXPECT_EQ(world->getGameState(), EGS_WON);
    // The count starts at listenGame(), so the single event is the change to won.
    EXPECT_EQ(seen(UEV_GAME_STATE_CHANGED), 1);
    step(3); // a decided world no longer ticks nor posts
    EXPECT_EQ(seen(UEV_GAME_STATE_CHANGED), 1);
}
