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
    EXPECT_TRUE(data->getBlockConfig(MBT_GOLD_COIN, "springSpeed").isNull());   // 1600: no section
    EXPECT_TRUE(data->getBlockConfig(MBT_PEDAL, "springSpeed").isNull());       // not a map
    EXPECT_TRUE(data->getBlockConfig(MBT_FLICKER, "flickerShowTime").isNull()); // section missing
    EXPECT_TRUE(data->getBlockConfig(static_cast<MapBlockType>(12345), "x").isNull());
}

TEST_F(CBlockConDataTest, EveryKindReadsItsOwnSection) {
    vexa::ValueMap config;
    for (const MapBlockKind& kind : getMapBlockKinds())
        if (*kind.configSection)
            config[kind.configSection] = vexa::Value(vexa::ValueMap{{"kind", vexa::Value(kind.type)}});
    CBlockConData* data = CBlockConData::getInstance();
    data->initWithValueMap(config);
    for (const MapBlockKind& kind : getMapBlockKinds()) {
        EXPECT_STREQ(CBlockConData::getSectionName(kind.type), kind.configSection);
        const vexa::Value v = data->getBlockConfig(kind.type, "kind");
        if (*kind.configSection)
            EXPECT_EQ(v.asInt(), kind.type) << kind.configSection; // no two kinds share a section
        else
            EXPECT_TRUE(v.isNull()) << kind.type;
    }
    EXPECT_STREQ(CBlockConData::getSectionName(MBT_NONE), "");
}
