#include "game/map/CBlockFactory.h"

#include "game/app/CBlockConData.h"
#include "game/map/CBaseMapBlock.h"
#include "game/map/pedals/CBlock_pedal.h"
#include "game/world/CGameObjectMgr.h"
#include "support/GameWorldFixture.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

class BlockFactoryTest : public GameWorldFixture {
protected:
    CBlockFactory* factory() { return CBlockFactory::getInstance(); }
};

} // namespace

TEST_F(BlockFactoryTest, KeywordsAreExactAndCaseSensitive) {
    struct Case {
        const char* keyword;
        MapBlockType type;
    } cases[] = {
        {"pedal", MBT_PEDAL},
        {"spring", MBT_SPRING},
        {"blockContainer", MBT_CONTAINER},
        {"oncePedal", MBT_ONCE_PEDAL},
        {"moveable", MBT_MOVEABLE},
        {"flicker", MBT_FLICKER},
        {"thorn", MBT_THORN},
        {"slideway", MBT_SLIDEWAY},
        {"slideway2", MBT_SLIDEWAY},
        {"thornBall", MBT_THORN_BALL},
        {"aeroliteSpawn", MBT_AEROLITE_SPAWN},
        {"shakeBoard", MBT_SHAKE_BOARD},
        {"flipPedal", MBT_FLIP_PEDAL},
        {"stovePedal", MBT_STOVE_PEDAL},
        {"convertLayer", MBT_CONVERT_LAYER},
        {"shakeRope", MBT_SHAKE_ROPE},
        {"goldCoin", MBT_GOLD_COIN},
        {"blockItem", MBT_ITEM},
        {"blockCoinGroup", MBT_COIN_GROUP},
        {"blockCloud", MBT_CLOUD},
        {"blockThornPedal", MBT_THORN_PEDAL},
        {"Pedal", MBT_NONE},
        {"pedal ", MBT_NONE},
        {"thornPedal", MBT_NONE},
        {"", MBT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(factory()->getBlockType(blockNode(c.keyword)), c.type) << '"' << c.keyword << '"';
}

TEST_F(BlockFactoryTest, OnlyTheRootChildsTextCounts) {
    vexa::Node* plain = vexa::Node::create();
    setCustomProperty(plain, "pedal"); // on the block node itself: parameters, not a keyword
    EXPECT_EQ(factory()->getBlockType(plain), MBT_NONE);
    vexa::Node* silentRoot = vexa::Node::create();
    vexa::Node* root = vexa::Node::create();
    root->setName("root");
    silentRoot->addChild(root);
    EXPECT_EQ(factory()->getBlockType(silentRoot), MBT_NONE);
    EXPECT_EQ(factory()->getBlockType(nullptr), MBT_NONE);
    EXPECT_EQ(CGameObjectMgr::getInstance()->getObjectType(plain), OT_NONE);
    EXPECT_EQ(CGameObjectMgr::getInstance()->getObjectType(pedalNode()), OT_BLOCK);
}

TEST_F(BlockFactoryTest, KindsNotBuiltYetAndBrokenPedalsYieldNoBlock) {
    EXPECT_EQ(factory()->createBlock(blockNode("spring")), nullptr);
    EXPECT_EQ(factory()->createBlock(MBT_NONE, pedalNode()), nullptr);
    EXPECT_EQ(factory()->createBlock(static_cast<MapBlockType>(4242), pedalNode()), nullptr);
    // A pedal without its shape children cannot be built.
    EXPECT_EQ(factory()->createBlock(blockNode("pedal")), nullptr);
    CBaseMapBlock* pedal = factory()->createBlock(pedalNode());
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(pedal->getBlockType(), MBT_PEDAL);
    EXPECT_EQ(pedal->getReferenceCount(), 1u); // the pool's only: the factory keeps none
    EXPECT_EQ(CGameObjectMgr::getInstance()->createGameObject(pedalNode())->getObjectType(), OT_BLOCK);
}

TEST(BlockParams, TheTextGrammar) {
    using P = CBaseMapBlock::BlockParams;
    struct Case {
        const char* text;
        P expected;
    } cases[] = {
        {"p-springSpeed:1800,springTime:0.5", {{"springSpeed", "1800"}, {"springTime", "0.5"}}},
        {"p-", {}},
        {"p", {}},
        {"", {}},
        {"q-a:1", {}},
        {"P-a:1", {}},
        {"p-a:1,a:2", {{"a", "1"}}},                    // the first of repeated keys counts
        {"p-a:1,broken,b:2", {{"a", "1"}, {"b", "2"}}}, // a pair without ":" is skipped
        {"p-a:1,", {{"a", "1"}}},                       // so is the empty pair after a trailing comma
        {"p-a:1:2,b:", {{"a", "1"}, {"b", ""}}},        // a value ends at the next ":"
        {"p-,,", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBaseMapBlock::parseBlockParam(std::string(c.text)), c.expected) << c.text;
}

TEST_F(BlockFactoryTest, ParametersFallBackToTheTypesConfigurationSection) {
    CBlockConData::getInstance()->initWithValueMap(ValueMap{
        {"blockPedalConfig", Value(ValueMap{{"speed", Value(1500.0)}, {"count", Value(3)}})},
        {"blockFloorConfig", Value(7)}, // not a map: no defaults
    });
    auto* pedal = static_cast<CBlock_pedal*>(factory()->createBlock(pedalNode()));
    ASSERT_NE(pedal, nullptr);
    const CBaseMapBlock::BlockParams given{{"speed", "1800.5"}, {"count", "12"}};
    EXPECT_FLOAT_EQ(pedal->getParamFloat(given, "speed"), 1800.5f); // the layout wins
    EXPECT_EQ(pedal->getParamInt(given, "count"), 12);
    EXPECT_FLOAT_EQ(pedal->getParamFloat({}, "speed"), 1500.0f); // else the section
    EXPECT_EQ(pedal->getParamInt({}, "count"), 3);
    EXPECT_FLOAT_EQ(pedal->getParamFloat({}, "missing"), 0.0f); // else 0
    EXPECT_TRUE(pedal->getDefaultCon("missing").isNull());

    CBaseMapBlock* floor = factory()->createBlock(MBT_FLOOR, nullptr);
    ASSERT_NE(floor, nullptr);
    EXPECT_TRUE(floor->getDefaultCon("speed").isNull());
    CBaseMapBlock* group = factory()->createBlock(blockNode("blockContainer"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->getDefaultCon("speed").isNull()); // a type without a section
}

TEST_F(BlockFactoryTest, ABlockKeepsItsBodyWhenTheNodeGetsAnother) {
    vexa::Node* node = pedalNode();
    vexa::RefPtr<CBaseMapBlock> first(factory()->createBlock(node));
    vexa::PhysicsBody* body = first->getPhyBody();
    vexa::RefPtr<CBaseMapBlock> second(factory()->createBlock(node)); // replaces the node's body
    ASSERT_NE(second->getPhyBody(), body);
    EXPECT_EQ(first->getPhyBody(), body); // still valid: the block holds it
    EXPECT_EQ(body->getUserData(), first.get());
    first.reset();
    step(); // the first block, and then its body, go without touching freed memory
    EXPECT_EQ(node->getPhysicsBody()->getUserData(), second.get());
}
