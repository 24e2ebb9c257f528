// The timed blocks and the falling rocks as they ship: each layout builds its block or rock,
// with the parts its class builds on.
#include "game/map/CBlockFactory.h"
#include "game/map/hazards/CBlock_AeroliteSpawn.h"
#include "game/map/hazards/CBlock_Flicker.h"
#include "game/map/hazards/CBlock_Moveable.h"
#include "game/map/hazards/CBlock_thornBall.h"
#include "game/map/pedals/CBlock_pedal.h"
#include "game/monster/CGameObjectAerolite.h"
#include "support/GameWorldFixture.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

// Reads the shipped layouts through the real layout reader and block factory, so a part renamed or
// lost in a layout shows up here as a missing block, body or inner block.
class ShippedHazardTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        // The armature node kind has to be registered with the reader before the first build,
        // since a layout may have armature children.
        ASSERT_TRUE(vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator));
    }
    void TearDown() override {
        // The armature data goes last, after the base fixture has let go of its own things, and
        // the next test then starts with a new manager.
        GameWorldFixture::TearDown();
        vexa::ArmatureDataManager::destroyInstance();
    }
    // Null means that either the layout or the block could not be made. Only a layout failure is
    // reported here, with the reader's error, so callers still have to check the result.
    CBaseMapBlock* build(const std::string& file) {
        vexa::Node* node = vexa::ui::LayoutReader::getInstance()->createNode(file);
        EXPECT_NE(node, nullptr) << file << ": " << vexa::ui::LayoutReader::getInstance()->getLastError();
        return node ? CBlockFactory::getInstance()->createBlock(node) : nullptr;
    }
};

} // namespace

TEST_F(ShippedHazardTest, EveryTimedBlockLayoutBuildsItsBlock) {
    struct Case {
        const char* file;
        MapBlockType type;
        MapBlockType inner;
    } cases[] = {
        {"mapSection/block/carrier_h.csb", MBT_MOVEABLE, MBT_PEDAL},
        {"mapSection/block/carrier_v.csb", MBT_MOVEABLE, MBT_PEDAL},
        {"mapSection/block/carrier_ball.csb", MBT_MOVEABLE, MBT_THORN_BALL},
        {"mapSection/block/blinker.csb", MBT_FLICKER, MBT_PEDAL},
        {"mapSection/block/rock_trigger.csb", MBT_AEROLITE_SPAWN, MBT_NONE},
        {"mapSection/BLOCK/base/1/BlockThornBall.csb", MBT_THORN_BALL, MBT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CBaseMapBlock* block = build(c.file);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getBlockType(), c.type);
        // MBT_NONE marks a block that stands alone and must bring its own body with at least one
        // shape. The other rows have to be groups around exactly one block of the inner type.
        if (c.inner == MBT_NONE) {
            ASSERT_NE(block->getPhyBody(), nullptr);
            EXPECT_FALSE(block->getPhyBody()->getShapes().empty());
            continue;
        }
        auto* group = dynamic_cast<CBlockGroup*>(block);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->getInsideBlocks().size(), 1u);
        EXPECT_EQ(group->getInsideBlocks().front()->getBlockType(), c.inner);
    }
    // The carriers' paths: across 300 px, upright 220 px.
    auto* across = dynamic_cast<CBlock_Moveable*>(build("mapSection/block/carrier_h.csb"));
    ASSERT_NE(across, nullptr);
    // The difference is signed, so it also fixes the direction: the end point lies to the right of
    // the begin point, and for the upright carrier above it.
    EXPECT_FLOAT_EQ(across->getEndPoint()->getPosition().x - across->getBeginPoint()->getPosition().x,
                    300.0f);
    auto* upright = dynamic_cast<CBlock_Moveable*>(build("mapSection/block/carrier_v.csb"));
    ASSERT_NE(upright, nullptr);
    EXPECT_FLOAT_EQ(upright->getEndPoint()->getPosition().y - upright->getBeginPoint()->getPosition().y,
                    220.0f);
}

TEST_F(ShippedHazardTest, TheRocksBuildWithTheirBodies) {
    for (const char* file : {"", "QT/Aerolite.csb", "QT/Aerolite-1.csb"}) {
        SCOPED_TRACE(file);
        CGameObjectAerolite* rock = CGameObjectAerolite::create(file);
        ASSERT_NE(rock, nullptr);
        ASSERT_NE(rock->getPhyBody(), nullptr);
        EXPECT_FALSE(rock->getPhyBody()->getShapes().empty());
        // About the rock's picture: 100 px across.
        const vexa::Rect box = rock->getArmature()->getBoundingBox();
        // Both bounds are strict: a width of 100 passes, while an empty box of width 0 fails here.
        EXPECT_GT(box.size.width, 80.0f);
        EXPECT_LT(box.size.width, 140.0f);
    }
}
