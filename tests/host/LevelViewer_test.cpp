// hopla --level PATH --watch: the world of a level file in a headless run, or one line on stderr
// and status 1 when the level cannot be built; without --watch the game plays it (GameStart_test).

#include "host/CommandLine.h"
#include "host/LevelViewer.h"

#include "game/app/CBlockConData.h"
#include "game/app/CPlayerConData.h"
#include "game/app/CSingletonMgr.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CMapLayer.h"
#include "game/map/CMapSection.h"
#include "game/map/collect/CBlock_Item.h"
#include "game/map/collect/CBlock_goldCoin.h"
#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

testsupport::CommandResult hopla(const testsupport::TempDir& dir, const std::string& args,
                                 bool watch = true) {
    return testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --data-dir " + dir.file("data") +
                                   (watch ? " --watch " : " ") + args);
}

const char* kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";

} // namespace

TEST(LevelViewer, TheOptionTakesAPath) {
    auto r = hoplahost::parseCommandLine({"hopla", "--level=map/level_1-1.gmap"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.level, "map/level_1-1.gmap");
    EXPECT_FALSE(hoplahost::parseCommandLine({"hopla", "--level"}).ok);
}

TEST(LevelViewer, LevelsThatCannotBeBuiltAreRefusedOnOneLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("nosize.gmap"),
                           std::string(kPlistHead) + "<key>mapData</key><array/>\n</dict>\n</plist>\n");
    testsupport::writeFile(dir.file("garbage.gmap"), "not a property list");
    std::filesystem::create_directory(dir.file("folder.gmap"));
    // A file that reads but is no playable level fails (1); one that is missing or cannot be
    // read is a bad value (2).
    const struct {
        std::string level;
        int status;
        const char* says;
    } cases[] = {
        {dir.file("nosize.gmap"), 1, "cannot load the level"},
        {dir.file("garbage.gmap"), 1, "cannot load the level"},
        {dir.file("missing.gmap"), 2, "for --level: no such file"},
        {"map/missing.gmap", 2, "for --level: no such file"},
        {dir.file("folder.gmap"), 2, "for --level: not a regular file"},
    };
    // Watched or played alike.
    for (bool watch : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.level + (watch ? " watched" : " played"));
            auto r = hopla(dir, "--frames 5 --level " + c.level, watch);
            EXPECT_EQ(r.status, c.status);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err; // exactly one line
        }
}

TEST(LevelViewer, AHeadlessRunPrintsNothing) {
    // The physics library announces its first space on the standard output; a run with a
    // physics world must still keep both streams clean, also with a report being written.
    testsupport::TempDir dir;
    auto r = hopla(dir, "--frames 3 --level map/level_1-1.gmap --report " + dir.file("r.json"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(LevelViewer, DamagedProtectedConfigurationIsOneLineAndTheRunGoesOn) {
    // A content root like the shipped one, with the block defaults damaged on disk.
    testsupport::TempDir dir;
    const std::string res = dir.file("res");
    std::filesystem::create_directories(res + "/config");
    for (const auto& e : std::filesystem::directory_iterator(HOPLA_RES_DIR))
        if (e.path().filename() != "config")
            std::filesystem::create_symlink(e.path(), res + "/" + e.path().filename().string());
    std::filesystem::copy_file(std::string(HOPLA_RES_DIR) + "/config/globalCon.con",
                               res + "/config/globalCon.con");
    std::string blocks = testsupport::readFile(std::string(HOPLA_RES_DIR) + "/config/block.con");
    blocks.resize(blocks.size() - 4);
    testsupport::writeFile(res + "/config/block.con", blocks);
    auto r = hopla(dir, "--frames 3 --res-dir " + res + " --level map/level_1-1.gmap");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "hopla: config/block.con cannot be deciphered (damaged, or protected with another key); "
                     "the defaults apply\n");
    EXPECT_EQ(r.out, "");
}

TEST(LevelViewer, PhysicsDebugOutlinesTheShapesInTheirCategoryColours) {
    testsupport::TempDir dir;
    auto greenAndBlue = [&](const std::string& extra) {
        auto r =
            hopla(dir, "--frames 3 --level map/level_1-1.gmap --screenshot " + dir.file("s.png") + extra);
        EXPECT_EQ(r.status, 0) << r.err;
        vexa::Image shot;
        EXPECT_TRUE(shot.initWithFile(dir.file("s.png")));
        // The map's category draws green, the player's sky blue (no art has these exact colours).
        std::pair<int, int> n{0, 0};
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x) {
                const uint32_t p = shot.getPixelRGBA(x, y) >> 8;
                n.first += p == 0x4DFF4Du;
                n.second += p == 0x4DBFFFu;
            }
        return n;
    };
    const auto plain = greenAndBlue(""), outlined = greenAndBlue(" --physics-debug");
    EXPECT_EQ(plain, std::make_pair(0, 0));
    EXPECT_GT(outlined.first, 1000); // the floor and the pedals
    EXPECT_GT(outlined.second, 100); // the player
    EXPECT_FALSE(hoplahost::parseCommandLine({"hopla", "--physics-debug=1"}).ok);
}

TEST(LevelViewer, TheViewClimbsThroughALevel) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("empty.gmap"),
                           std::string(kPlistHead) +
                               "<key>levelName</key><string>1-9</string>\n"
                               "<key>mapSize</key><dict><key>mWidth</key><real>648</real>"
                               "<key>mHeight</key><real>20000</real></dict>\n"
                               "<key>mapData</key><array><dict><key>sectionArr</key><array/></dict></array>\n"
                               "</dict>\n</plist>\n");
    auto r = hopla(dir, "--frames 120 --level " + dir.file("empty.gmap") + " --report " + dir.file("r.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    auto report = nlohmann::json::parse(testsupport::readFile(dir.file("r.json")));
    const auto& run = report["run"];
    EXPECT_EQ(run["level"], "1-9");
    EXPECT_EQ(run["game_state"], 3);
    EXPECT_EQ(run["layers"], 1);
    // 240 px a second for 4 s from y 50, held at mid-screen: about 50 m climbed.
    EXPECT_GT(run["height_m"].get<int>(), 40);
}

TEST(LevelViewer, TheShippedTwoLayerLevelShowsItsMap) {
    testsupport::TempDir dir;
    auto r = hopla(dir, "--frames 120 --level map/level_1-2.gmap --screenshot " + dir.file("s.png") +
                            " --report " + dir.file("r.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    auto run = nlohmann::json::parse(testsupport::readFile(dir.file("r.json")))["run"];
    EXPECT_EQ(run["level"], "1-2");
    EXPECT_EQ(run["layers"], 2);
    EXPECT_EQ(run["sections"], 10);
    vexa::Image shot;
    ASSERT_TRUE(shot.initWithFile(dir.file("s.png")));
    ASSERT_EQ(shot.getWidth(), 648);
    // The background and the stone ledges: many colours, some of them the ledges' light stone.
    std::set<uint32_t> colours;
    for (int y = 0; y < 1080; y += 5)
        for (int x = 0; x < 648; x += 5)
            colours.insert(shot.getPixelRGBA(x, y));
    EXPECT_GT(colours.size(), 300u);
    // After 4 s the view has climbed 470 px: the ledge at (480, 600) of the first section is
    // drawn 130 px above the bottom, outlined in dark ink that the sky never has.
    auto inkBetween = [&](int x, int fromRow, int toRow) {
        for (int row = fromRow; row <= toRow; ++row) {
            const uint32_t p = shot.getPixelRGBA(x, row);
            const int red = static_cast<int>(p >> 24), green = static_cast<int>((p >> 16) & 0xFF),
                      blue = static_cast<int>((p >> 8) & 0xFF);
            if (red < 100 && green < 80 && blue < 70) return true;
        }
        return false;
    };
    EXPECT_TRUE(inkBetween(480, 1080 - 150, 1080 - 110));
    EXPECT_FALSE(inkBetween(480, 1080 - 260, 1080 - 200)); // open sky between the ledges
}

namespace {

class LevelViewerScene : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        vexa::ui::LayoutReader::destroyInstance();
        vexa::FileUtils::destroyInstance();
        vexa::Configuration::destroyInstance();
        vexa::ArmatureDataManager::destroyInstance();
    }
};

} // namespace

TEST_F(LevelViewerScene, TheShippedProtectedConfigurationIsRead) {
    // The block configuration and the role table ship protected: the viewer reads them through
    // the build's key, so the blocks get their defaults and the player its role.
    vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    std::string error;
    vexa::Scene* level = hoplahost::createLevelScene("map/level_1-1.gmap", &error);
    ASSERT_NE(level, nullptr) << error;
    EXPECT_EQ(CBlockConData::getInstance()->getBlockConfig(MBT_SPRING, "springSpeed").asFloat(), 1500.0f);
    ASSERT_NE(CPlayerConData::getInstance()->getPlayerCon(1), nullptr);
    CGameWorld* world = CGameWorldMgr::getInstance()->getFrontGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->getPlayer()->getPlayerConfig(), nullptr);
    EXPECT_EQ(world->getPlayer()->getPlayerType(), 1);
    EXPECT_EQ(vexa::Configuration::getInstance()->getValue("canResurgenceTime").asInt(), 3);
    CGameWorldMgr::getInstance()->closeOneGameWorld(world);
}

namespace {

/** Coins and item boxes still in the world's map (inside groups too). */
std::pair<int, int> coinsAndBoxesLeft(CGameWorld* world) {
    std::pair<int, int> n{0, 0};
    std::function<void(CGameWorldObject*)> count = [&](CGameWorldObject* o) {
        if (auto* coin = dynamic_cast<CBlock_goldCoin*>(o)) n.first += !coin->isTaken();
        if (auto* box = dynamic_cast<CBlock_Item*>(o)) n.second += !box->isTouched();
        if (auto* group = dynamic_cast<CBlockGroup*>(o))
            for (CBaseMapBlock* b : group->getInsideBlocks())
                count(b);
    };
    for (auto& [no, layer] : world->getMapLayers())
        for (CMapSection* section : layer->getSections())
            for (CGameWorldObject* o : section->getObjects())
                count(o);
    return n;
}

} // namespace

TEST_F(LevelViewerScene, TheReportCountsTheCoinsAndItemsTaken) {
    vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    // The coins and boxes are armatures in their layouts, as the host reads them.
    ASSERT_TRUE(vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator));
    std::string error;
    vexa::Scene* level = hoplahost::createLevelScene("map/level_1-1.gmap", &error);
    ASSERT_NE(level, nullptr) << error;
    CGameWorld* world = CGameWorldMgr::getInstance()->getFrontGameWorld();
    ASSERT_NE(world, nullptr);
    const auto before = coinsAndBoxesLeft(world); // the whole level is built before it runs
    director->replaceScene(level);
    step(300); // 10 s of climbing straight up the middle
    const auto after = coinsAndBoxesLeft(world);
    const vexa::ValueMap run = hoplahost::levelRunFigures();
    const int coins = vexa::valueForKey(run, "coins").asInt();
    EXPECT_GT(coins, 10);
    EXPECT_EQ(coins, before.first - after.first);
    EXPECT_EQ(vexa::valueForKey(run, "coin_points").asInt(), world->getPlayer()->getGoldCoinPoint());
    const vexa::ValueVector& items = vexa::valueForKey(run, "items").asValueVector();
    EXPECT_FALSE(items.empty());
    EXPECT_EQ(static_cast<int>(items.size()), before.second - after.second);
}
