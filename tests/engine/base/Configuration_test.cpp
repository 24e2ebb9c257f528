/*
 * Exercises the shared key-value configuration, filled either directly with setValue or by loading
 * a map or a plist file. Loaded data must come in an envelope: a metadata map with an integer
 * format of 1, beside a data map holding the actual keys. Loading only adds keys that aren't there
 * yet, while setValue overwrites. The instance is shared, so it is destroyed after each test to
 * keep keys from leaking into the next.
 */
#include "engine/base/Configuration.h"

#include "engine/io/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using vexa::Configuration;
using vexa::Value;
using vexa::ValueMap;

namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    void TearDown() override {
        Configuration::destroyInstance();
        vexa::FileUtils::destroyInstance();
    }
    // Wraps data the way the loader expects it. The format can be swapped to build envelopes that
    // must be refused.
    static ValueMap envelope(ValueMap data, Value format = Value(1)) {
        return ValueMap{{"metadata", Value(ValueMap{{"format", format}})}, {"data", Value(std::move(data))}};
    }
};

} // namespace

TEST_F(ConfigurationTest, MissingKeysReadAsTheDefault) {
    Configuration* c = Configuration::getInstance();
    EXPECT_TRUE(c->getValue("canResurgenceTime").isNull());
    EXPECT_EQ(c->getValue("canResurgenceTime", Value(7)).asInt(), 7);
    // Without a default the result is a null value, which converts to 0 here and to an empty
    // vector below.
    EXPECT_EQ(c->getValue("canResurgenceTime").asInt(), 0);
    EXPECT_TRUE(c->getValue("iLoadArmPath").asValueVector().empty());
    c->setValue("k", Value("v"));
    EXPECT_EQ(c->getValue("k").asString(), "v");
    // Storing a null value removes the key.
    c->setValue("k", Value());
    EXPECT_FALSE(c->hasValue("k"));
}

TEST_F(ConfigurationTest, LoadingKeepsKeysAlreadyPresent) {
    Configuration* c = Configuration::getInstance();
    c->setValue("powerRecoverTime", Value(60));
    ASSERT_TRUE(c->loadConfigMap(envelope({{"powerRecoverTime", Value(900)}, {"powerRecoverAddNum", Value(1)}})));
    EXPECT_EQ(c->getValue("powerRecoverTime").asInt(), 60);
    EXPECT_EQ(c->getValue("powerRecoverAddNum").asInt(), 1);
    // Keys that came from an earlier load are kept too: the 1 stays and the 5 is dropped.
    ASSERT_TRUE(c->loadConfigMap(envelope({{"powerRecoverAddNum", Value(5)}})));
    EXPECT_EQ(c->getValue("powerRecoverAddNum").asInt(), 1);
}

TEST_F(ConfigurationTest, OtherEnvelopesAreRefused) {
    Configuration* c = Configuration::getInstance();
    const ValueMap data{{"a", Value(1)}};
    EXPECT_FALSE(c->loadConfigMap(data));                          // no envelope
    EXPECT_FALSE(c->loadConfigMap(envelope(data, Value(2))));      // another format
    EXPECT_FALSE(c->loadConfigMap(envelope(data, Value("1"))));    // format not an integer
    EXPECT_FALSE(c->loadConfigMap(ValueMap{{"metadata", Value(ValueMap{{"format", Value(1)}})},
                                           {"data", Value("not a map")}}));
    // None of the refused maps left its key behind.
    EXPECT_FALSE(c->hasValue("a"));
}

TEST_F(ConfigurationTest, LoadsAFileThroughFileUtils) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("globalCon.con"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
                           "<key>data</key><dict><key>wujinMapPath</key><string>map/level_0-0.gmap</string>"
                           "<key>iLoadArmPath</key><array><string>a.ExportJson</string></array></dict>"
                           "</dict></plist>\n");
    // Makes the temporary directory the place where the bare file name below is looked up.
    vexa::FileUtils::getInstance()->setResourceRoot(dir.path());
    Configuration* c = Configuration::getInstance();
    ASSERT_TRUE(c->loadConfigFile("globalCon.con"));
    EXPECT_EQ(c->getValue("wujinMapPath").asString(), "map/level_0-0.gmap");
    EXPECT_EQ(c->getValue("iLoadArmPath").asValueVector().size(), 1u);
    EXPECT_FALSE(c->loadConfigFile("missing.con"));
}
