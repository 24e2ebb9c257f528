/*
 * Puts an endless layer into a world and checks what a stage refresh does to its walls and cloud
 * band. The fixture makes a one-layer world, whose walls are already up when a test begins. The
 * tests then call refreshStage and compare two views of the result: the layer's own getters and
 * the named children of its render node. Both views must agree after a stage is replaced, emptied,
 * repeated, or refreshed without a world.
 */
#include "game/map/CMapLayer_endless.h"

#include "game/map/CMapLayerBuildBG.h"
#include "game/map/CMapLayerYCircularNode.h"
#include "game/world/CGameWorld_Endless.h"
#include "support/GameWorldFixture.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <limits>

using namespace gametest;

namespace {

const char* const kLeft = "mapSection/wall/wall_1_L.csb";
const char* const kRight = "mapSection/wall/wall_1_R.csb";
const char* const kCloud = "mapSection/cloud/cloud_1.csb";

class EndlessLayerTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        // Registered before the world is made, so that layouts read while it is built can create
        // their armature nodes.
        vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
        // An endless world with no stage table: its layers hold no section.
        const ValueVector mapData{Value(ValueMap{
            {"leftBgPath", Value(kLeft)},
            {"rightBgPath", Value(kRight)},
            {"sectionArr",
             Value(ValueVector{Value(ValueMap{{"sectionPath", Value("mapSection/sec_1_start.csb")}})})}})};
        world = makeWorld(ValueMap{
            {"type", Value(2)},
            {"levelName", Value("1-0")},
            {"mapSize", Value(ValueMap{{"mWidth", Value(648.0f)}, {"mHeight", Value(5000.0f)}})},
            {"mapData", Value(mapData)},
        });
        ASSERT_NE(world, nullptr);
        layer = dynamic_cast<CMapLayer_endless*>(world->getMapLayer(1));
        // The cast gives null if the world made another kind of layer. A fatal failure in SetUp
        // keeps the test body from running, so the tests use the pointer unchecked.
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        vexa::ui::LayoutReader::unregisterNodeCreator("Armature");
        vexa::ui::LayoutReader::unregisterNodeCreator("Particle");
        GameWorldFixture::TearDown();
        vexa::SpriteFrameCache::destroyInstance();
        vexa::ArmatureDataManager::destroyInstance();
    }
    // Looks among the render node's direct children and gives null when none has the name.
    vexa::Node* child(const char* name) const { return layer->getRenderNode()->getChildByName(name); }

    CGameWorld* world = nullptr;
    CMapLayer_endless* layer = nullptr;
};

} // namespace

TEST_F(EndlessLayerTest, StartsWithoutSectionsAndWithAnEndlessStack) {
    EXPECT_TRUE(layer->getSections().empty());
    EXPECT_EQ(layer->getStackTop(), std::numeric_limits<float>::max());
    EXPECT_EQ(layer->getLayerNo(), 1);
    // Its walls were built on entering the scene, with no top.
    ASSERT_NE(layer->getBgBuilder(), nullptr);
    // neededPieceCount saturates at kUnlimited - 1, so this exact value cannot come from a very
    // tall but finite map.
    EXPECT_EQ(layer->getBgBuilder()->getLeftCount(), CMapLayerBuildBG::kUnlimited);
}

TEST_F(EndlessLayerTest, RefreshStageReplacesTheWallsAndTheClouds) {
    // The reference keeps the old walls alive after the layer drops them. Without it their address
    // could be reused by the new node, and reading their parent below would touch freed memory.
    vexa::RefPtr<vexa::Node> oldWalls(child("layerBgNode"));
    ASSERT_NE(oldWalls, nullptr);
    EXPECT_EQ(child("cloudNode"), nullptr); // the layer named no cloud band

    layer->refreshStage(kLeft, kRight, kCloud);
    vexa::Node* walls = child("layerBgNode");
    ASSERT_NE(walls, nullptr);
    EXPECT_NE(walls, oldWalls.get());
    EXPECT_EQ(oldWalls->getParent(), nullptr);
    EXPECT_EQ(walls, layer->getBgBuilder());
    EXPECT_TRUE(layer->getBgBuilder()->isBuilt()); // the layer is on stage: built at once
    ASSERT_NE(layer->getCloudNode(), nullptr);
    EXPECT_EQ(child("cloudNode"), layer->getCloudNode());
    EXPECT_EQ(layer->getCloudNode()->getElements().size(), 3u);
    EXPECT_EQ(layer->getCloudArmPath(), kCloud);

    // Walls need both sides; the clouds their layout. Only one of each is ever there.
    layer->refreshStage("", kRight, "");
    EXPECT_EQ(child("layerBgNode"), nullptr);
    EXPECT_EQ(layer->getBgBuilder(), nullptr);
    EXPECT_EQ(child("cloudNode"), nullptr);
    EXPECT_EQ(layer->getCloudNode(), nullptr);
    layer->refreshStage(kLeft, kRight, kCloud);
    layer->refreshStage(kLeft, kRight, kCloud);
    // getChildByName gives a single match and would hide a duplicate, so the children are counted
    // by name.
    int walls2 = 0, clouds = 0;
    for (vexa::Node* c : layer->getRenderNode()->getChildren()) {
        walls2 += c->getName() == "layerBgNode";
        clouds += c->getName() == "cloudNode";
    }
    EXPECT_EQ(walls2, 1);
    EXPECT_EQ(clouds, 1);
}

TEST_F(EndlessLayerTest, WithoutAWorldOnlyThePathsAreKept) {
    // The walls built in SetUp must go too: the refresh clears the old nodes even though it cannot
    // build new ones.
    layer->setGameWorld(nullptr);
    layer->refreshStage(kLeft, kRight, kCloud);
    EXPECT_EQ(layer->getLeftBgPath(), kLeft);
    EXPECT_EQ(layer->getRightBgPath(), kRight);
    EXPECT_EQ(child("layerBgNode"), nullptr);
    EXPECT_EQ(child("cloudNode"), nullptr);
}
