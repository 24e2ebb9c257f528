// The configuration the game ships in res/, read as the game reads it: through FileUtils with
// the resource cipher installed.
#include "game/app/CBlockConData.h"
#include "game/app/CPlayerConData.h"
#include "game/app/CResourceCipher.h"
#include "game/app/GameHelpers.h"

#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives each test the shipped resource folder and the installed cipher keys, and drops what was
// loaded afterwards.
class ShippedConfigTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on to read the files
    // when the keys could not be installed.
    void SetUp() override {
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        ASSERT_TRUE(CResourceCipher::installBuildKeys());
    }
    // These objects outlive a single test, so they are destroyed here and the next test reads the
    // files afresh. gtest runs this even after a failed SetUp.
    void TearDown() override {
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::Configuration::destroyInstance();
        vexa::FileUtils::destroyInstance();
    }
};

// Returns the value by copy, and finds the shipped settings only after loadConfigFile has run.
// Keep the result in a named Value before taking a map or vector from it by reference, as the
// tests below do; a reference into the temporary would dangle after the statement.
vexa::Value global(const char* key) {
    return vexa::Configuration::getInstance()->getValue(key);
}

} // namespace

TEST_F(ShippedConfigTest, GlobalConfigurationHasEveryKeyWithItsType) {
    ASSERT_TRUE(vexa::Configuration::getInstance()->loadConfigFile("config/globalCon.con"));
    for (const char* key :
         {"canResurgenceTime", "powerRecoverTime", "powerRecoverAddNum", "mxjLotteryCDTime"})
        EXPECT_GT(global(key).asInt(), 0) << key;
    EXPECT_TRUE(global("canResurgenceTime").isInteger());
    for (const char* key : {"startSuperSprint", "startSmallSprint", "endlessStageSprint", "endSprint"}) {
        const vexa::Value v = global(key);
        const vexa::ValueMap& m = v.asValueMap();
        EXPECT_GT(vexa::valueForKey(m, "time").asFloat(), 0.0f) << key;
        EXPECT_GT(vexa::valueForKey(m, "speed").asFloat(), 0.0f) << key;
    }
    const vexa::Value armValue = global("iLoadArmPath");
    const vexa::ValueVector& arm = armValue.asValueVector();
    EXPECT_FALSE(arm.empty());
    for (const vexa::Value& path : arm)
        EXPECT_NE(path.asString().find(".ExportJson"), std::string::npos) << path.asString();
    EXPECT_EQ(global("wujinMapPath").asString(), "map/level_0-0.gmap");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(global("timeServerUrl").asString().rfind("http://", 0), 0u);

    const vexa::Value itemsValue = global("itemCon");
    const vexa::ValueMap& items = itemsValue.asValueMap();
    for (const char* key :
         {"Item_Magent_time", "Item_Shield_time", "Item_Shield_num", "Item_CoinTran_time",
          "Item_CoinTran_multiple", "Item_Sprint_time", "Item_Sprint_speed", "Item_Flyshoe_time",
          "Item_Flyshoe_speed", "Item_Balloon_time", "Item_Wannengyi_time", "Item_TimeFreeze_time"})
        EXPECT_GT(vexa::valueForKey(items, key).asFloat(), 0.0f) << key;
    // Read as integers by the items.
    EXPECT_TRUE(vexa::valueForKey(items, "Item_CoinTran_multiple").isInteger());
    EXPECT_TRUE(vexa::valueForKey(items, "Item_Sprint_speed").isInteger());

    const vexa::Value awardValue = global("mxjDayAward");
    const vexa::ValueMap& award = awardValue.asValueMap();
    // The set of kinds is closed: a key other than these three fails, even when its value is a
    // proper integer.
    for (const auto& [key, value] : award) {
        EXPECT_TRUE(key == "gold" || key == "power" || key == "gem") << key;
        EXPECT_TRUE(value.isInteger()) << key;
    }

    // One sign-in entry per day of the month, each "kind:N" or "item:TYPE:N".
    const vexa::Value signInValue = global("qiandaoAwardStr");
    const vexa::ValueMap& signIn = signInValue.asValueMap();
    // Each month length has its own list, stored under the number of days as text: the string
    // under "30" must split at '#' into exactly 30 entries.
    for (int days = 28; days <= 31; ++days) {
        const std::vector<std::string> entries =
            splitStr(vexa::valueForKey(signIn, std::to_string(days)).asString(), "#");
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(days));
        for (const std::string& entry : entries) {
            const std::vector<std::string> f = splitStr(entry, ":");
            // splitStr gives no fields for an empty string, so an empty entry, as left by a
            // doubled '#', stops here before f[0] is read.
            ASSERT_FALSE(f.empty());
            // An item names its type before its count, so "item:TYPE:2" has three fields with the
            // count in f[2], while "gem:5" has two with the count in f[1]. The field count is
            // asserted before the index is used, and a count that is not a number makes std::stoi
            // throw, which also fails the test.
            if (f[0] == "item") {
                ASSERT_EQ(f.size(), 3u) << entry;
                EXPECT_GT(std::stoi(f[2]), 0) << entry;
            } else {
                EXPECT_TRUE(f[0] == "goldCoin" || f[0] == "power" || f[0] == "gem") << entry;
                ASSERT_EQ(f.size(), 2u) << entry;
                EXPECT_GT(std::stoi(f[1]), 0) << entry;
            }
        }
    }
    const vexa::Value hintsValue = global("guideSHint");
    const vexa::ValueMap& hints = hintsValue.asValueMap();
    for (int type = 10; type <= 15; ++type)
        EXPECT_FALSE(vexa::valueForKey(hints, std::to_string(type)).asString().empty()) << type;
}

// Compares block.con with the table of block kinds in both directions: each kind that names a
// section must find it as a map, and the file may hold no further sections.
TEST_F(ShippedConfigTest, BlockConfigurationHasASectionPerConfiguredType) {
    CBlockConData* blocks = CBlockConData::getInstance();
    ASSERT_TRUE(blocks->init());
    vexa::ValueMap all = vexa::FileUtils::getInstance()->getValueMapFromFile("config/block.con");
    std::size_t configured = 0;
    for (const MapBlockKind& kind : getMapBlockKinds()) {
        // An empty section name marks a kind without settings of its own; it is neither looked up
        // nor counted.
        if (!*kind.configSection) continue;
        ++configured;
        EXPECT_EQ(vexa::valueForKey(all, kind.configSection).getType(), vexa::Value::Type::MAP)
            << kind.configSection;
    }
    // Two kinds naming the same section would fail here too, since configured counts it twice and
    // the map holds it once.
    EXPECT_EQ(all.size(), configured); // and no section of a kind that does not exist
    const std::pair<MapBlockType, const char*> tuned[] = {
        {MBT_SPRING, "springSpeed"},
        {MBT_SPRING, "springTime"},
        {MBT_MOVEABLE, "moveableMoveSpeed"},
        {MBT_FLICKER, "flickerShowTime"},
        {MBT_FLICKER, "flickerHideTime"},
        {MBT_SLIDEWAY, "slideWayRotateSpeed"},
        {MBT_SLIDEWAY, "slideWayOutSprintSpeed"},
        {MBT_SLIDEWAY, "slideWayOutSprintTime"},
        {MBT_AEROLITE_SPAWN, "BACspawnIntervalTime"},
        {MBT_FLIP_PEDAL, "BFPCFlipStayTime"},
        {MBT_FLIP_PEDAL, "BFPCFlipNeedTime"},
        {MBT_STOVE_PEDAL, "BSPCOpenNeedTime"},
        {MBT_STOVE_PEDAL, "BSPCCloseNeedTime"},
        {MBT_THORN_PEDAL, "CBTPstime"},
        {MBT_THORN_PEDAL, "CBTPthorntime"},
    };
    // These are read by type and key through CBlockConData, not from the raw map above, so the
    // lookup itself is covered as well.
    for (auto [type, key] : tuned)
        EXPECT_GT(blocks->getBlockConfig(type, key).asFloat(), 0.0f) << key;
}

// Seven rows in total and a row for each id from 1 to 7 together mean that the ids have no gaps
// and no extras.
TEST_F(ShippedConfigTest, RoleTableHasTheSevenRoles) {
    CPlayerConData* roles = CPlayerConData::getInstance();
    ASSERT_TRUE(roles->init());
    EXPECT_EQ(roles->getAllPlayerCon().size(), 7u);
    for (int id = 1; id <= 7; ++id) {
        SCOPED_TRACE(id);
        const PLAYER_CONFIGDATA* r = roles->getPlayerCon(id);
        ASSERT_NE(r, nullptr);
        // The row must carry the same id it was looked up by, or a role would be found under one
        // number and act as another.
        EXPECT_EQ(r->playerType, id);
        EXPECT_GT(r->jumpSpeed, 0.0f);
        EXPECT_GT(r->jumpHeight, 0.0f);
        EXPECT_GT(r->twoJumpSpeed, 0.0f);
        EXPECT_GT(r->twoJumpHeight, 0.0f);
        EXPECT_GT(r->xSpeed, 0.0f);
        EXPECT_LT(r->playerDownStartSpeed, 0.0f); // falling is downwards
        EXPECT_LT(r->playerDownAddSpeed, 0.0f);
        EXPECT_GT(r->initHP, 0.0f);
        // The path follows from the id: role 3 must use "player/role_3.json".
        EXPECT_EQ(r->armatureSpineJsonPath, "player/role_" + std::to_string(id) + ".json");
        EXPECT_FALSE(r->desc.empty());
        EXPECT_FALSE(r->additionSkillDesc.empty());
        // Ten levels have nine steps between them, hence nine prices, each of which must parse as
        // a number above zero.
        EXPECT_EQ(splitStr(r->upgradePrice, "#").size(), 9u); // levels 1 to 10
        for (const std::string& price : splitStr(r->upgradePrice, "#"))
            EXPECT_GT(std::stoi(price), 0);
        EXPECT_GT(r->item_magnetBaseTime, 0.0f);
        EXPECT_GT(r->item_coinBaseTime, 0.0f);
        EXPECT_GT(r->item_flyshoeBaseTime, 0.0f);
        EXPECT_GT(r->item_wannengyiBaseTime, 0.0f);
        // Every role can be had: the first role by everyone, the others through an offer.
        if (id == 1)
            EXPECT_EQ(r->unlockType, 4);
        else
            EXPECT_TRUE(r->unlockType >= 1 && r->unlockType <= 3);
    }
    // Roles 2 and 3 are the rewards of the growth tasks.
    EXPECT_EQ(roles->getPlayerCon(2)->unlockType, 1);
    // Both rows can be dereferenced without a check, because the loop leaves the test at the first
    // missing one.
    EXPECT_EQ(roles->getPlayerCon(3)->unlockType, 1);
}
