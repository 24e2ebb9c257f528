#include "game/app/GameHelpers.h"

#include "engine/scene/Camera.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GameHelpers, PixelsAndMetres) {
    EXPECT_EQ(pixelHeight2m(19.9f), 1);
    EXPECT_EQ(pixelHeight2m(20.0f), 2);
    EXPECT_EQ(pixelHeight2m(0.0f), 0);
    EXPECT_EQ(pixelHeight2m(-5.0f), -1); // floor before truncation
    EXPECT_EQ(pixelHeight2m(-10.0f), -1);
    EXPECT_EQ(pixelHeight2m(1e30f), 2147483647);
    EXPECT_EQ(pixelHeight2m(-1e30f), -2147483647 - 1);
    EXPECT_FLOAT_EQ(m2PixelHeight(12), 120.0f);
    EXPECT_FLOAT_EQ(m2PixelHeight(-3), -30.0f);
}

TEST(GameHelpers, HeightScoreFactorBands) {
    const std::pair<float, float> cases[] = {
        {0.0f, 12.0f},      {60000.0f, 12.0f}, {60000.5f, 11.0f}, {80000.0f, 11.0f}, {80001.0f, 10.0f},
        {100000.0f, 10.0f}, {100001.0f, 8.0f}, {150000.0f, 8.0f}, {150001.0f, 7.0f}, {1e9f, 7.0f},
    };
    for (auto [px, factor] : cases)
        EXPECT_FLOAT_EQ(heightScroeFactor(px), factor) << px;
}

TEST(GameHelpers, NumCommaStr) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {4294967295u, "4,294,967,295"},
    };
    for (auto [n, text] : cases)
        EXPECT_EQ(NumCommaStr(n), text);
}

TEST(GameHelpers, SplitStr) {
    using V = std::vector<std::string>;
    struct Case {
        std::string s, sep;
        V fields;
    };
    const Case cases[] = {
        {"", ",", {}},
        {"", "", {}},
        {"abc", ",", {"abc"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {",", ",", {"", ""}},
        {"100#200#400", "#", {"100", "200", "400"}},
        {"a::b::", "::", {"a", "b", ""}},
        {"a:b", "", {"a:b"}}, // an empty separator must not loop for ever
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitStr(c.s, c.sep), c.fields) << "'" << c.s << "' by '" << c.sep << "'";
}

class VisibilityTest : public testsupport::EngineFixture {};

TEST_F(VisibilityTest, NodeCentreOutsideButExtentInsideCountsAsVisible) {
    const vexa::Size size(100.0f, 40.0f);
    auto at = [](float x, float y) { return vexa::Mat4::createTranslation(x, y, 0.0f); };
    // On screen.
    EXPECT_TRUE(checkNodeIsVisbleInVexaScene(at(300.0f, 500.0f), size));
    // Centre at x = -30 (left of the screen), half width 50 reaches back inside.
    EXPECT_TRUE(checkNodeIsVisbleInVexaScene(at(-80.0f, 500.0f), size));
    // Centre at x = -51: beyond the half width.
    EXPECT_FALSE(checkNodeIsVisbleInVexaScene(at(-101.0f, 500.0f), size));
    // Above the top: centre 1080 + 19, half height 20.
    EXPECT_TRUE(checkNodeIsVisbleInVexaScene(at(300.0f, 1079.0f), size));
    EXPECT_FALSE(checkNodeIsVisbleInVexaScene(at(300.0f, 1090.0f), size));
    // A node rotated a quarter turn: its half extents swap.
    vexa::Mat4 turned = at(-60.0f, 500.0f) * vexa::Mat4::createRotationZ(1.5707963f);
    // Unturned at this place it would reach inside (centre -10, half width 50); turned, its
    // half extent in x is 20 and its centre lies further left than that.
    EXPECT_TRUE(checkNodeIsVisbleInVexaScene(at(-60.0f, 500.0f), size));
    EXPECT_FALSE(checkNodeIsVisbleInVexaScene(turned, size));
}

TEST_F(VisibilityTest, FrustumTestOnTheSceneCamera) {
    const vexa::Size size(100.0f, 100.0f);
    EXPECT_FALSE(GameCheck3DVisible(nullptr, vexa::Mat4(), size));
    EXPECT_TRUE(GameCheck3DVisible(scene, vexa::Mat4::createTranslation(10.0f, 10.0f, 0.0f), size));
    EXPECT_TRUE(GameCheck3DVisible(scene, vexa::Mat4::createTranslation(-90.0f, 10.0f, 0.0f), size));
    EXPECT_FALSE(GameCheck3DVisible(scene, vexa::Mat4::createTranslation(-500.0f, 10.0f, 0.0f), size));
    EXPECT_FALSE(GameCheck3DVisible(scene, vexa::Mat4::createTranslation(10.0f, 3000.0f, 0.0f), size));
}

TEST(GameHelpersNoScene, VisibilityWithoutARunningSceneIsFalse) {
    EXPECT_FALSE(checkNodeIsVisbleInVexaScene(vexa::Mat4(), vexa::Size(10.0f, 10.0f)));
}
