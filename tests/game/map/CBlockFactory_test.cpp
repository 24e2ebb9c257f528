#include "game/map/CBlockFactory.h"

#include "game/app/CBlockConData.h"
#include "game/map/CBaseMapBlock.h"
#include "game/map/pedals/CBlock_pedal.h"
#include "game/world/CGameObjectMgr.h"
#include "tests/game/map/pedals/PedalFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

using namespace gametest;

namespace {

// An armature "every_bone" with every bone a kind of the table builds on, each with a box
// collider and a picture (the coin sizes its body by it), and "no_bone" with none of them.
std::string kindsArmatureFile() {
    std::string bones;
    for (const MapBlockKind& kind : getMapBlockKinds())
        for (const char* bone : kind.bones)
            if (bone)
                bones += std::string(bones.empty() ? "" : ",") + R"({"name": ")" + bone +
                         R"(", "displays": [{"image": "demo/coin.png"}],)" +
                         R"( "colliders": [[[-90, -15], [90, -15], [90, 15], [-90, 15]]]})";
    return R"({"format": "hopla-armature", "version": 1, "armatures": [
        {"name": "every_bone", "bones": [)" +
           bones + R"(]}, {"name": "no_bone", "bones": [{"name": "plank"}]}]})";
}

class BlockFactoryTest : public pedaltest::PedalFixture {
protected:
    void SetUp() override {
        PedalFixture::SetUp();
        testsupport::writeFile(dir.file("kinds.ExportJson"), kindsArmatureFile());
        ASSERT_TRUE(vexa::ArmatureDataManager::getInstance()->addArmatureFileInfo("kinds.ExportJson"));
    }
    CBlockFactory* factory() { return CBlockFactory::getInstance(); }
    /** A node with every part the kind's row names: 180 x 34 boxes for the children, and as
     *  its "root" the armature (a plain node when armature is ""). */
    static vexa::Node* nodeWithParts(const MapBlockKind& kind, const std::string& armature) {
        vexa::Node* node = vexa::Node::create();
        vexa::Node* root =
            kind.armature && !armature.empty() ? vexa::Armature::create(armature) : vexa::Node::create();
        root->setName("root");
        if (kind.keywords[0]) setCustomProperty(root, kind.keywords[0]);
        node->addChild(root);
        for (const char* child : kind.children) {
            if (!child) continue;
            auto [parent, name] = parentOf(node, firstChoice(child));
            if (parent) addBox(parent, name.c_str(), vexa::Size(180, 34), Vec2::ZERO);
        }
        return node;
    }
    /** The first of a part's alternatives ("a|b": a). */
    static std::string firstChoice(const std::string& part) { return part.substr(0, part.find('|')); }
    /** The message for a missing part: "a child 'a'", or "a child 'a' or 'b'". */
    static std::string missingMessage(const std::string& part) {
        std::string text = "a child '";
        for (char c : part)
            text += c == '|' ? std::string("' or '") : std::string(1, c);
        return text + "'";
    }
    /** The node a part path ("a/b": the child b of the child a) lies in, and its last name. */
    static std::pair<vexa::Node*, std::string> parentOf(vexa::Node* node, const std::string& path) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return {node, path};
        return {node->getChildByName(path.substr(0, slash)), path.substr(slash + 1)};
    }
};

} // namespace

TEST_F(BlockFactoryTest, EveryKeywordRoundTripsToItsOwnRow) {
    std::set<std::string> seen;
    std::set<MapBlockType> types;
    for (const MapBlockKind& kind : getMapBlockKinds()) {
        EXPECT_TRUE(types.insert(kind.type).second) << kind.type << " has two rows";
        EXPECT_EQ(findMapBlockKind(kind.type), &kind);
        for (const char* word : kind.keywords) {
            if (!word) continue;
            EXPECT_TRUE(seen.insert(word).second) << word << " names two kinds";
            EXPECT_EQ(CBlockFactory::getBlockTypeOfKeyword(word), kind.type) << word;
            EXPECT_EQ(factory()->getBlockType(blockNode(word)), kind.type) << word;
        }
    }
    EXPECT_EQ(findMapBlockKind(MBT_NONE), nullptr);
    EXPECT_EQ(findMapBlockKind(static_cast<MapBlockType>(4242)), nullptr);
}

TEST_F(BlockFactoryTest, OnlyTheExactTextIsAKeyword) {
    // Keywords that begin with one another ("thorn" and "thornBall", "slideway" and
    // "slideway2") already find their own rows above; neither case nor blanks are forgiven.
    for (const MapBlockKind& kind : getMapBlockKinds()) {
        for (const char* word : kind.keywords) {
            if (!word) continue;
            std::string upper = word;
            upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
            for (const std::string& near : {upper, std::string(word) + " ", " " + std::string(word)})
                EXPECT_EQ(factory()->getBlockType(blockNode(near)), MBT_NONE) << '"' << near << '"';
        }
    }
    for (const char* unknown : {"thornPedal", "", "p-pedal"})
        EXPECT_EQ(factory()->getBlockType(blockNode(unknown)), MBT_NONE) << '"' << unknown << '"';
}

TEST_F(BlockFactoryTest, EveryBuiltKindMakesItsBlockFromItsParts) {
    for (const MapBlockKind& kind : getMapBlockKinds()) {
        SCOPED_TRACE(kind.type);
        EXPECT_EQ(CBlockFactory::canCreateBlockType(kind.type), kind.make != nullptr);
        vexa::Node* node = nodeWithParts(kind, "every_bone");
        CBaseMapBlock* block = factory()->createBlock(kind.type, node);
        if (!kind.make) {
            EXPECT_EQ(block, nullptr); // not built yet: its nodes stay scenery
            continue;
        }
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getBlockType(), kind.type);
        EXPECT_EQ(block->getReferenceCount(), 1u); // the pool's only: the factory keeps none
        EXPECT_EQ(findMissingBlockPart(kind, node), "");
    }
    EXPECT_EQ(factory()->createBlock(MBT_NONE, pedalNode()), nullptr);
    EXPECT_EQ(factory()->createBlock(static_cast<MapBlockType>(4242), pedalNode()), nullptr);
    EXPECT_EQ(CGameObjectMgr::getInstance()->createGameObject(pedalNode())->getObjectType(), OT_BLOCK);
}

TEST_F(BlockFactoryTest, ABlockThatLacksAPartIsNotMadeAndThePartIsNamed) {
    for (const MapBlockKind& kind : getMapBlockKinds()) {
        SCOPED_TRACE(kind.type);
        for (const char* child : kind.children) {
            if (!child) continue;
            vexa::Node* node = nodeWithParts(kind, "every_bone");
            auto [parent, name] = parentOf(node, firstChoice(child));
            parent->removeChildByName(name);
            EXPECT_EQ(findMissingBlockPart(kind, node), missingMessage(child));
            EXPECT_EQ(factory()->createBlock(kind.type, node), nullptr);
            // The other alternative of "a|b" stands in for the first.
            const std::string part = child;
            if (part.find('|') == std::string::npos) continue;
            addBox(parent, part.substr(part.find('|') + 1).c_str(), vexa::Size(180, 34), Vec2::ZERO);
            EXPECT_EQ(findMissingBlockPart(kind, node), "");
        }
        if (!kind.armature) continue;
        vexa::Node* plainRoot = nodeWithParts(kind, "");
        EXPECT_EQ(findMissingBlockPart(kind, plainRoot), "an armature as its 'root'");
        EXPECT_EQ(factory()->createBlock(kind.type, plainRoot), nullptr);
        if (!kind.bones[0]) continue;
        vexa::Node* boneless = nodeWithParts(kind, "no_bone");
        EXPECT_EQ(findMissingBlockPart(kind, boneless),
                  std::string("a bone '") + kind.bones[0] + "' in its armature");
        EXPECT_EQ(factory()->createBlock(kind.type, boneless), nullptr);
    }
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
