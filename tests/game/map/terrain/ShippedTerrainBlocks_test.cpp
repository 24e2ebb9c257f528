// The terrain blocks as they ship: each layout under mapSection/block/ builds its block, and the
// shapes stand where the ride and the door need them.
#include "game/map/CBlockFactory.h"
#include "game/map/terrain/CBlock_Cloud.h"
#include "game/map/terrain/CBlock_convertLayer.h"
#include "game/map/terrain/CBlock_shakeRope.h"
#include "game/map/terrain/CBlock_slideway.h"
#include "game/map/terrain/CBlock_spring.h"
#include "support/GameWorldFixture.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gametest;

namespace {

class ShippedTerrainTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        ASSERT_TRUE(vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator));
    }
    void TearDown() override {
        GameWorldFixture::TearDown();
        vexa::ArmatureDataManager::destroyInstance();
    }
    /** The block of a shipped block layout (null when it does not build). */
    CBaseMapBlock* build(const std::string& file) {
        vexa::Node* node = vexa::ui::LayoutReader::getInstance()->createNode(file);
        EXPECT_NE(node, nullptr) << file << ": " << vexa::ui::LayoutReader::getInstance()->getLastError();
        return node ? CBlockFactory::getInstance()->createBlock(node) : nullptr;
    }
    /** The centres of a block's polygon shapes in its body's space. */
    static std::vector<Vec2> centres(CBaseMapBlock* block) {
        std::vector<Vec2> out;
        for (vexa::PhysicsShape* s : block->getPhyBody()->getShapes())
            out.push_back(s->getCenter());
        return out;
    }
};

} // namespace

TEST_F(ShippedTerrainTest, EveryTerrainLayoutBuildsItsBlock) {
    struct Case {
        const char* file;
        MapBlockType type;
    } cases[] = {
        {"mapSection/block/spring.csb", MBT_SPRING},        {"mapSection/block/slideway.csb", MBT_SLIDEWAY},
        {"mapSection/block/slideway2.csb", MBT_SLIDEWAY},   {"mapSection/block/rope.csb", MBT_SHAKE_ROPE},
        {"mapSection/block/portal.csb", MBT_CONVERT_LAYER}, {"mapSection/block/cloud.csb", MBT_CLOUD},
    };
    for (const Case& c : cases) {
        CBaseMapBlock* block = build(c.file);
        ASSERT_NE(block, nullptr) << c.file;
        EXPECT_EQ(block->getBlockType(), c.type) << c.file;
        EXPECT_FALSE(block->getPhyBody()->getShapes().empty()) << c.file;
    }
    auto* reversed = dynamic_cast<CBlock_slideway*>(build("mapSection/block/slideway2.csb"));
    ASSERT_NE(reversed, nullptr);
    EXPECT_TRUE(reversed->isReversed());
}

TEST_F(ShippedTerrainTest, TheChutesPiecesFollowTheRideAndOverlap) {
    // The rider is held at 140 from the centre: every piece lies across that circle, and each
    // overlaps the next along it, so a ride is one entry and one exit.
    for (const char* file : {"mapSection/block/slideway.csb", "mapSection/block/slideway2.csb"}) {
        SCOPED_TRACE(file);
        CBaseMapBlock* chute = build(file);
        ASSERT_NE(chute, nullptr);
        const std::vector<Vec2> c = centres(chute);
        ASSERT_GE(c.size(), 2u);
        for (std::size_t i = 0; i < c.size(); ++i) {
            EXPECT_NEAR(c[i].length(), 140.0f, 1.0f) << "piece " << i + 1;
            if (i == 0) continue;
            auto* piece = static_cast<vexa::PhysicsShapePolygon*>(chute->getPhyBody()->getShapes()[i]);
            // The longer side of a piece is its length along the chute.
            float longest = 0.0f;
            const auto& p = piece->getPoints();
            for (std::size_t k = 0; k < p.size(); ++k)
                longest = std::max(longest, (p[(k + 1) % p.size()] - p[k]).length());
            EXPECT_LT((c[i] - c[i - 1]).length(), longest) << "pieces " << i << " and " << i + 1 << " meet";
        }
    }
}

TEST_F(ShippedTerrainTest, TheDoorsThresholdStandsOnItsFootAndThePadOnItsCoil) {
    auto* door = dynamic_cast<CBlock_convertLayer*>(build("mapSection/block/portal.csb"));
    ASSERT_NE(door, nullptr);
    auto* spring = dynamic_cast<CBlock_spring*>(build("mapSection/block/spring.csb"));
    ASSERT_NE(spring, nullptr);
    struct Case {
        const char* what;
        CBaseMapBlock* block;
        const char* bone;
        float bottom, top; // above the block's origin
    } cases[] = {
        {"the door's threshold", door, "tcg_2", 0, 40},
        {"the spring's pad", spring, "t_1", 52, 74},
    };
    for (const Case& c : cases) {
        auto* arm = CBaseMapBlock::findArmature(c.block->getRenderNode());
        ASSERT_NE(arm, nullptr) << c.what;
        const float boneY = arm->getBone(c.bone)->getPositionY();
        float lo = 1e9f, hi = -1e9f;
        for (vexa::PhysicsShape* s : c.block->getPhyBody()->getShapes())
            for (const Vec2& p : static_cast<vexa::PhysicsShapePolygon*>(s)->getPoints()) {
                lo = std::min(lo, p.y + boneY);
                hi = std::max(hi, p.y + boneY);
            }
        EXPECT_NEAR(lo, c.bottom, 0.5f) << c.what;
        EXPECT_NEAR(hi, c.top, 0.5f) << c.what;
    }
}
