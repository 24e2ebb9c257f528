#include "game/app/CBlockConData.h"

#include <gtest/gtest.h>

namespace {

class CBlockConDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexa::ValueMap spring{{"springSpeed", vexa::Value(1500.0f)}, {"springTime", vexa::Value(0.6f)}};
        vexa::ValueMap config{{"blockSpringConfig", vexa::Value(spring)},
                              {"blockPedalConfig", vexa::Value("not a map")}};
        CBlockConData::getInstance()->initWithValueMap(config);
    }
    void TearDown() override { CSingletonMgr::destoryAllGlobalInstance(); }
};

} // namespace

TEST_F(CBlockConDataTest, LookupsFallBackToNull) {
    CBlockConData* data = CBlockConData::getInstance();
    EXPECT_EQ(data->getBlockConfig(MBT_SPRING, "springSpeed"), vexa::Value(1500.0f));
    EXPECT_TRUE(data->getBlockConfig(MBT_SPRING, "missing").isNull());
    EXPECT_TRUE(data->getBlockConfig(MBT_GOLD_COIN, "springSpeed").isNull()); // 1600: no section
    EXPECT_TRUE(data->getBlockConfig(MBT_PEDAL, "springSpeed").isNull());     // not a map
    EXPECT_TRUE(data->getBlockConfig(MBT_FLICKER, "flickerShowTime").isNull()); // section missing
    EXPECT_TRUE(data->getBlockConfig(static_cast<MapBlockType>(12345), "x").isNull());
}

TEST_F(CBlockConDataTest, SectionNames) {
    const std::pair<MapBlockType, const char*> cases[] = {
        {MBT_FLOOR, "blockFloorConfig"},         {MBT_FLICKER, "blockFickerConfig"},
        {MBT_THORN_BALL, "blockThronBallConfig"}, {MBT_FLIP_PEDAL, "blockFilpPedalConfig"},
        {MBT_CONVERT_LAYER, "blockConvertlayerConfig"}, {MBT_THORN_PEDAL, "blockThornPedalConfig"},
        {MBT_GOLD_COIN, ""}, {MBT_CONTAINER, ""},
    };
    for (auto [type, name] : cases)
        EXPECT_STREQ(CBlockConData::getSectionName(type), name) << type;
}
