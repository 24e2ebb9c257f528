/*
 * Checks how per-block settings are found by block type and name, and how a block turns a text
 * parameter into a number with those settings as its fallback. The fixture fills the singleton
 * store before each test and destroys the singletons afterwards; a test that needs other contents
 * calls initWithValueMap again on the same instance. A lookup goes from block type to section name
 * to key, and a gap at any of these steps gives a null Value.
 */
#include "game/app/CBlockConData.h"

#include "game/map/CBaseMapBlock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CBlockConDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One proper section and one that holds a string where a map belongs; the other sections
        // are absent, so a lookup can fail in different ways.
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
    // Each section stores the type of its own kind. If two kinds named the same section, the later
    // one would overwrite the earlier, which would then read back a foreign type.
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

namespace {

/** A block of the spring's type, to read parameters as every block kind does. */
class SpringLikeBlock : public CBaseMapBlock {
public:
    // The type picks the section that supplies the defaults, here blockSpringConfig with
    // springSpeed 1500.
    MapBlockType getBlockType() const override { return MBT_SPRING; }
};

} // namespace

TEST_F(CBlockConDataTest, ParametersThatAreNoDecimalNumberTakeTheDefault) {
    SpringLikeBlock block;
    const struct {
        const char* text;
        float expected; // the default is 1500
    } cases[] = {
        {"1200", 1200.0f},     {" 7.5 ", 7.5f},   {"-3", -3.0f},      {".5", 0.5f},
        {"2e2", 200.0f},       {"nan", 1500.0f},  {"-nan", 1500.0f},  {"inf", 1500.0f},
        {"infinity", 1500.0f}, {"0x10", 1500.0f}, {"0x1p3", 1500.0f}, {"1e999", 1500.0f},
        {"12px", 1500.0f},     {"", 1500.0f},     {"+", 1500.0f},     {"1e", 1500.0f},
    };
    for (const auto& c : cases) {
        const CBaseMapBlock::BlockParams params{{"springSpeed", c.text}};
        // An exact comparison works because the expected values can all be held in a float without
        // rounding.
        EXPECT_EQ(block.getParamFloat(params, "springSpeed"), c.expected) << '"' << c.text << '"';
    }
    // Whole numbers: decimal digits only.
    EXPECT_EQ(block.getParamInt({{"springSpeed", "12"}}, "springSpeed"), 12);
    EXPECT_EQ(block.getParamInt({{"springSpeed", "0x10"}}, "springSpeed"), 1500);
    EXPECT_EQ(block.getParamInt({{"springSpeed", "nan"}}, "springSpeed"), 1500);
    // A default that is no number either ("<real>nan</real>" in the file) counts as not given.
    CBlockConData::getInstance()->initWithValueMap(vexa::ValueMap{
        {"blockSpringConfig", vexa::Value(vexa::ValueMap{{"springSpeed", vexa::Value(std::nan(""))},
                                                         {"springTime", vexa::Value(HUGE_VAL)}})}});
    EXPECT_TRUE(CBlockConData::getInstance()->getBlockConfig(MBT_SPRING, "springSpeed").isNull());
    EXPECT_TRUE(CBlockConData::getInstance()->getBlockConfig(MBT_SPRING, "springTime").isNull());
    // Parameter and default are both unusable here, so the result is 0.
    EXPECT_EQ(block.getParamFloat({{"springSpeed", "nan"}}, "springSpeed"), 0.0f);
}
