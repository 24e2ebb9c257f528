// The two levels the game ships, read from res/ as the game reads them: they build into worlds
// whose sections hold pedals and groups, that tick, scroll after the player and decide won or
// lost.

#include "game/app/CPlayerConData.h"
#include "game/app/CResourceCipher.h"
#include "game/map/CBlockGroup.h"
#include "game/world/CGameResultChecker.h"

#include "support/GameWorldFixture.h"

#include "engine/io/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

using namespace gametest;

namespace {

class ShippedLevelsTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    }
    CGameWorld* load(const std::string& path) {
        CGameWorld* w = CGameWorldMgr::getInstance()->newGameWorld(path);
        if (w) scene->addChild(w->getRootNode());
        return w;
    }
    static int count(CGameWorld* w, MapBlockType type) {
        int n = 0;
        for (auto& [no, layer] : w->getMapLayers())
            for (CMapSection* s : layer->getSections())
                for (CGameWorldObject* o : s->getObjects())
                    if (auto* b = dynamic_cast<CBaseMapBlock*>(o)) n += b->getBlockType() == type;
        return n;
    }
};

} // namespace

TEST_F(ShippedLevelsTest, BothLevelsBuild) {
    struct Want {
        const char* path;
        int layers;
        std::size_t sectionsOnLayer1;
    } wants[] = {{"map/level_1-1.gmap", 1, 6}, {"map/level_1-2.gmap", 2, 5}};
    for (const Want& w : wants) {
        CGameWorld* world = load(w.path);
        ASSERT_NE(world, nullptr) << w.path;
        EXPECT_EQ(world->getMapLayerCount(), w.layers);
        EXPECT_EQ(world->getMapLayer(1)->getSections().size(), w.sectionsOnLayer1);
        EXPECT_FLOAT_EQ(world->getMapLayer(1)->getStackTop(),
                        1080.0f * static_cast<float>(w.sectionsOnLayer1));
        EXPECT_GT(count(world, MBT_PEDAL), 20) << w.path;
        EXPECT_GT(count(world, MBT_CONTAINER), 2) << w.path;
        EXPECT_NE(world->getFloor(), nullptr);
        EXPECT_NE(world->getRootNode()->getChildByName("finishingLine"), nullptr);
        step(); // entering the scene: the background and the first two screens of sections
        EXPECT_NE(scene->getDefaultCamera()->getChildByName("mapBg"), nullptr);
        EXPECT_TRUE(world->getMapLayer(1)->getSections()[0]->getRenderNode()->getParent() != nullptr);
        scene->removeChild(world->getRootNode());
        CGameWorldMgr::getInstance()->closeOneGameWorld(world);
        step();
    }
}

TEST_F(ShippedLevelsTest, TheOneLayerLevelIsWonAtItsHeight) {
    CGameWorld* world = load("map/level_1-1.gmap");
    ASSERT_NE(world, nullptr);
    world->start();
    holdPlayerStart(world); // the test climbs for the player
    CPlayer* player = world->getPlayer();
    player->setPlayerStateTypeForTest(PS_JUMP);
    vexa::Node* p = player->getRenderNode();
    // Climb at 300 px a second: the view follows, the sections come and go.
    while (p->getPositionY() < 5990.0f) {
        p->setPositionY(p->getPositionY() + 10.0f);
        step();
        ASSERT_EQ(world->getGameState(), EGS_PLAYING) << p->getPositionY();
    }
    EXPECT_NEAR(world->getCurMapHeight(), 5990.0f - 540.0f, 10.0f);
    EXPECT_FALSE(world->getMapLayer(1)->getSections()[0]->getRenderNode()->getParent()); // far below
    p->setPositionY(6000.0f);
    step();
    EXPECT_EQ(world->getGameState(), EGS_WON);
}

TEST_F(ShippedLevelsTest, TheTwoLayerLevelIsLostAfterItsTimeOrByDying) {
    for (bool dying : {false, true}) {
        CGameWorld* world = load("map/level_1-2.gmap");
        ASSERT_NE(world, nullptr);
        world->start();
        world->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
        step(30);
        EXPECT_EQ(world->getGameState(), EGS_PLAYING);
        if (dying)
            world->getPlayer()->setPlayerStateTypeForTest(PS_DEAD);
        else
            world->setThisGameUseTime(150.0f); // the next tick passes the limit
        step();
        EXPECT_EQ(world->getGameState(), EGS_LOST);
        world->end();
        step();
    }
}

TEST_F(ShippedLevelsTest, TheTwoLayerLevelChangesItsCurrentLayer) {
    CGameWorld* world = load("map/level_1-2.gmap");
    ASSERT_NE(world, nullptr);
    step();
    CMapLayer* back = world->getMapLayer(2);
    EXPECT_FALSE(back->getSectionRoot()->isVisible());
    EXPECT_FLOAT_EQ(back->getEffectLv(), 1.0f);
    ASSERT_TRUE(world->changeMapLayerHierarchy(1));
    step(60);
    EXPECT_FALSE(world->isLayerChanging());
    EXPECT_EQ(world->getCurMapLayerNo(), 2);
    EXPECT_FLOAT_EQ(back->getEffectLv(), 0.0f);
    EXPECT_FALSE(world->changeMapLayerHierarchy(1)); // no third layer
}

TEST_F(ShippedLevelsTest, EveryBlockTakesItsLayersNumberAsItsPhysicsGroup) {
    // Different non-zero groups never meet: a block of layer 2 in group 1 would stand in the
    // way of the player on layer 1.
    CGameWorld* world = load("map/level_1-2.gmap");
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->getMapLayerCount(), 2);
    for (int no = 1; no <= 2; ++no) {
        int bodies = 0;
        std::function<void(CBaseMapBlock*)> check = [&](CBaseMapBlock* b) {
            if (vexa::PhysicsBody* body = b->getPhyBody()) {
                ++bodies;
                EXPECT_EQ(body->getGroup(), no) << "layer " << no << ", block type " << b->getBlockType();
            }
            if (auto* group = dynamic_cast<CBlockGroup*>(b))
                for (CBaseMapBlock* inside : group->getInsideBlocks())
                    check(inside);
        };
        for (CMapSection* s : world->getMapLayer(no)->getSections())
            for (CGameWorldObject* o : s->getObjects())
                if (auto* b = dynamic_cast<CBaseMapBlock*>(o)) check(b);
        EXPECT_GT(bodies, 10) << "layer " << no;
    }
}

TEST_F(ShippedLevelsTest, EveryLedgeIsWithinOneJumpOfTheOneBelow) {
    // The player bounces on every ledge it lands on; a tap adds the double jump. A climb that
    // needs the double jump at every section's seam (or a nearly full one) is no first level:
    // on each layer, from the starting floor up, the next ledge is at most a single jump of
    // the first role above the one below, less a 20 px margin (the rise ends slowly).
    ASSERT_TRUE(CResourceCipher::installBuildKeys());
    CPlayerConData* roles = CPlayerConData::getInstance();
    ASSERT_TRUE(roles->init());
    ASSERT_NE(roles->getPlayerCon(1), nullptr);
    const float reach = roles->getPlayerCon(1)->jumpHeight - 20.0f;
    ASSERT_GT(reach, 100.0f);
    for (const char* path : {"map/level_1-1.gmap", "map/level_1-2.gmap"}) {
        CGameWorld* world = load(path);
        ASSERT_NE(world, nullptr) << path;
        for (int no = 1; no <= world->getMapLayerCount(); ++no) {
            std::vector<float> ledges = {5.0f}; // the starting floor
            std::function<void(CBaseMapBlock*, float)> collect = [&](CBaseMapBlock* b, float base) {
                const float y = base + b->getRenderNode()->getPositionY();
                if (b->getBlockType() == MBT_PEDAL) ledges.push_back(y);
                if (auto* group = dynamic_cast<CBlockGroup*>(b))
                    for (CBaseMapBlock* inside : group->getInsideBlocks())
                        collect(inside, y);
            };
            for (CMapSection* s : world->getMapLayer(no)->getSections())
                for (CGameWorldObject* o : s->getObjects())
                    if (auto* b = dynamic_cast<CBaseMapBlock*>(o))
                        collect(b, s->getRenderNode()->getPositionY());
            std::sort(ledges.begin(), ledges.end());
            for (std::size_t i = 1; i < ledges.size(); ++i)
                EXPECT_LE(ledges[i] - ledges[i - 1], reach)
                    << path << ", layer " << no << ": from " << ledges[i - 1] << " to " << ledges[i];
        }
        scene->removeChild(world->getRootNode());
        CGameWorldMgr::getInstance()->closeOneGameWorld(world);
        step();
    }
}

// Every story level wears its chapter's scenery: the background layout, side walls and cloud band
// that the endless map names for the chapter (its "bgInfo"), on every layer; its "levelName" is
// its file's chapter-level (the ground picture and the music follow that chapter), and the
// chapter's ground picture exists.
TEST_F(ShippedLevelsTest, EveryStoryLevelWearsItsChaptersScenery) {
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    const vexa::ValueMap endless = fu->getValueMapFromFile("map/level_0-0.gmap");
    const vexa::ValueMap& bgInfo = vexa::valueForKey(endless, "bgInfo").asValueMap();
    ASSERT_FALSE(bgInfo.empty());
    const std::regex name("level_([0-9]+)-([0-9]+)\\.gmap");
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(HOPLA_RES_DIR) + "/map")) {
        const std::string file = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(file, m, name) || m[1] == "0") continue;
        SCOPED_TRACE(file);
        ++levels;
        const std::string chapter = m[1];
        const vexa::ValueMap level = fu->getValueMapFromFile("map/" + file);
        EXPECT_EQ(vexa::valueForKey(level, "levelName").asString(), chapter + "-" + std::string(m[2]));
        ASSERT_TRUE(bgInfo.count(chapter)) << "the endless map has no scenery for chapter " << chapter;
        const vexa::ValueMap& look = bgInfo.at(chapter).asValueMap();
        std::string bg = vexa::valueForKey(level, "bgNodePath").asString();
        if (bg.empty()) bg = "mapBg.csb";
        EXPECT_EQ(bg, vexa::valueForKey(look, "bgNodePath").asString());
        EXPECT_TRUE(fu->isFileExist("mapSection/res/img/" + chapter + "/ground.png"));
        int layerNo = 0;
        for (const vexa::Value& layer : vexa::valueForKey(level, "mapData").asValueVector()) {
            SCOPED_TRACE("layer " + std::to_string(++layerNo));
            const vexa::ValueMap& l = layer.asValueMap();
            for (const char* key : {"leftBgPath", "rightBgPath", "cloudArmPath"})
                EXPECT_EQ(vexa::valueForKey(l, key).asString(), vexa::valueForKey(look, key).asString()) << key;
        }
        EXPECT_GT(layerNo, 0);
    }
    EXPECT_GE(levels, 13) << "chapter 1's levels at least";
}
