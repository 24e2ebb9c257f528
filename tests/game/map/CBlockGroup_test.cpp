#include "game/map/CBlockGroup.h"

#include "game/map/CBlockFactory.h"
#include "game/map/pedals/CBlock_pedal.h"
#include "support/GameWorldFixture.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

class BlockGroupTest : public GameWorldFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        endless = GetParam();
        world = endless ? EndlessTypeWorld::make(levelDesc())
                        : CGameWorldMgr::getInstance()->newGameWorldWithDesc(levelDesc());
        ASSERT_NE(world, nullptr);
        world->retain();
        scene->addChild(world->getRootNode());
        groupNode = blockNode("blockContainer");
        groupNode->addChild(pedalNode(Vec2(0, 0)));
        groupNode->addChild(pedalNode(Vec2(250, 0)));
        groupNode->setPosition(Vec2(100, 300));
        section = stackSection(world->getMapLayer(1), sectionNode(1080, {groupNode}));
        world->getMapLayer(1)->getSectionRoot()->addChild(section->getRenderNode());
        group = dynamic_cast<CBlockGroup*>(section->getBlockOfNode(groupNode));
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override {
        world->release();
        GameWorldFixture::TearDown();
    }
    bool endless = false;
    CGameWorld* world = nullptr;
    vexa::Node* groupNode = nullptr;
    CMapSection* section = nullptr;
    CBlockGroup* group = nullptr;
};

} // namespace

TEST_P(BlockGroupTest, ChildrenBecomeInsideBlocksOfTheGroup) {
    ASSERT_EQ(group->getInsideBlocks().size(), 2u);
    CBaseMapBlock* child = group->getInsideBlocks()[0];
    EXPECT_EQ(child->getWholeBlock(), group);
    EXPECT_EQ(group->getWholeBlock(), group);
    EXPECT_EQ(child->getGameWorld(), world);
    EXPECT_EQ(child->getInMapLayer(), world->getMapLayer(1));
    EXPECT_EQ(child->getPhyBody()->getGroup(), 1); // the layer's collision group
    group->setPhyEnable(false);
    EXPECT_FALSE(child->isPhyEnable());
    group->setPhyEnable(true);
    EXPECT_TRUE(child->isPhyEnable());
}

TEST_P(BlockGroupTest, UsedUpChildrenLeaveByTheWorldsRule) {
    CBaseMapBlock* first = group->getInsideBlocks()[0];
    CBaseMapBlock* second = group->getInsideBlocks()[1];
    group->removeInsideBlock(group); // not an inside block: nothing happens
    group->removeInsideBlock(first);
    ASSERT_EQ(group->getInsideBlocks().size(), 1u);
    if (endless) {
        EXPECT_FALSE(first->getRenderNode()->isVisible());
        EXPECT_FALSE(first->isPhyEnable());
        EXPECT_EQ(group->getRemovedBlocks().size(), 1u);
    } else {
        EXPECT_EQ(first->getRenderNode()->getParent(), nullptr);
        EXPECT_TRUE(group->getRemovedBlocks().empty());
    }

    group->removeInsideBlock(second);
    EXPECT_TRUE(group->getInsideBlocks().empty());
    if (endless) {
        // Hidden and disabled, still in its section; reset brings it back complete.
        EXPECT_FALSE(groupNode->isVisible());
        EXPECT_EQ(section->getBlockOfNode(groupNode), group);
        group->reset();
        EXPECT_TRUE(groupNode->isVisible());
        ASSERT_EQ(group->getInsideBlocks().size(), 2u);
        EXPECT_TRUE(group->getRemovedBlocks().empty());
        for (CBaseMapBlock* b : group->getInsideBlocks()) {
            EXPECT_TRUE(b->getRenderNode()->isVisible());
            EXPECT_TRUE(b->isPhyEnable());
        }
    } else {
        // The emptied group leaves the world.
        EXPECT_EQ(section->getBlockOfNode(groupNode), nullptr);
        EXPECT_EQ(groupNode->getParent(), nullptr);
        EXPECT_EQ(group->getGameWorld(), nullptr);
    }
    step(); // what was released goes with the frame's pool
}

TEST_P(BlockGroupTest, ARemovalDuringTheTickWaitsForItsEnd) {
    world->start();
    group->removeInsideBlock(group->getInsideBlocks()[0]);
    CBaseMapBlock* last = group->getInsideBlocks()[0];
    bool removedInTick = false;
    // From inside the tick the emptied group asks the world to remove it, which waits.
    world->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
    struct Remover : public CGameWorldObject {
        CBlockGroup* group = nullptr;
        CBaseMapBlock* block = nullptr;
        CMapSection* section = nullptr;
        bool* stillThere = nullptr;
        void userTick(float) override {
            if (!group) return;
            group->removeInsideBlock(block);
            *stillThere = section->getBlockOfNode(group->getRenderNode()) != nullptr;
            group = nullptr;
        }
    };
    auto* remover = new Remover();
    remover->group = group;
    remover->block = last;
    remover->section = section;
    remover->stillThere = &removedInTick;
    world->getMapLayer(1)->addGameObject(remover);
    remover->release();
    step();
    if (endless) {
        EXPECT_FALSE(groupNode->isVisible());
    } else {
        EXPECT_TRUE(removedInTick); // still in the section during the tick
        EXPECT_EQ(section->getBlockOfNode(groupNode), nullptr);
        EXPECT_EQ(world->getPendingRemovalCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(StoryAndEndless, BlockGroupTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Endless" : "Story"; });

class BlockGroupParamsTest : public GameWorldFixture {};

TEST_F(BlockGroupParamsTest, AChildTakenOutInAStoryWorldLeavesTheWorldAtOnce) {
    // The child lives on until the frame's pool drains; the world may be gone by then (the
    // scene that ends it switches before the drain), so the child must not point at it.
    CGameWorld* w = makeWorld(levelDesc());
    ASSERT_NE(w, nullptr);
    vexa::Node* groupNode = blockNode("blockContainer");
    groupNode->addChild(pedalNode(Vec2(0, 0)));
    groupNode->addChild(pedalNode(Vec2(250, 0)));
    CMapSection* section = stackSection(w->getMapLayer(1), sectionNode(1080, {groupNode}));
    auto* group = dynamic_cast<CBlockGroup*>(section->getBlockOfNode(groupNode));
    ASSERT_NE(group, nullptr);
    CBaseMapBlock* first = group->getInsideBlocks()[0];
    group->removeInsideBlock(first); // autoreleased: alive until the pool drains
    EXPECT_EQ(first->getGameWorld(), nullptr);
    EXPECT_EQ(first->getParentGameObject(), nullptr);
    EXPECT_EQ(first->getWholeBlock(), first);
    scene->removeChild(w->getRootNode());
    w->end(); // the manager held the last reference: the world is destroyed now
    step();   // the pool drains: the child dies without touching the world
}

TEST_F(BlockGroupParamsTest, TheGroupsParametersReachEveryInsideBlock) {
    // The group forwards its own node's parameters; a kind decides what to do with them.
    struct Recorder : public CBlock_pedal {
        void initBlockParam(const BlockParams& p) override { seen.push_back(p); }
        std::vector<BlockParams> seen;
    };
    auto* group = CBlockGroup::create();
    vexa::Node* n = blockNode("blockContainer", "p-springSpeed:1800");
    auto* r = new Recorder();
    group->init(n);
    group->addInsideBlock(r);
    r->release();
    group->initBlockParam(CBaseMapBlock::parseBlockParam(n));
    ASSERT_EQ(r->seen.size(), 1u);
    EXPECT_EQ(r->seen[0].at("springSpeed"), "1800");
}
