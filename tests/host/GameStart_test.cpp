// `hopla` starts the game: a fresh headless start plays the intro comic and then the tutorial
// level, a start past the tutorial reaches the entry screen and waits there, `--dialog` shows one
// dialog over its scene and holds it, types not built are refused, and `--demo` keeps the
// engine's demo scene reachable.
#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

testsupport::CommandResult hopla(const testsupport::TempDir& dir, const std::string& args) {
    return testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --data-dir " + dir.file("data") +
                                   " --report " + dir.file("r.json") + " " + args);
}

nlohmann::json report(const testsupport::TempDir& dir) {
    return nlohmann::json::parse(testsupport::readFile(dir.file("r.json")), nullptr, false);
}

/** Distinct colours of a picture, sampled on a grid: a drawn screen has many. */
std::size_t colours(const std::string& png) {
    vexa::Image image;
    if (!image.initWithFile(png)) return 0;
    std::set<uint32_t> seen;
    for (int y = 0; y < image.getHeight(); y += 9)
        for (int x = 0; x < image.getWidth(); x += 9)
            seen.insert(image.getPixelRGBA(x, y));
    return seen.size();
}

} // namespace

TEST(GameStart, AFreshStartPlaysTheIntroComicThenTheTutorialLevel) {
    // Logo, entry, the 12-second comic (its strip's paper-coloured gutter down the left edge at
    // frame 240), then the game scene of level 1-1.
    testsupport::TempDir dir;
    auto r = hopla(dir, "--frames 480 --screenshot-every 240 --screenshot-dir " + dir.file("shots"));
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = report(dir);
    EXPECT_EQ(j["scene"], 101);
    EXPECT_EQ(j["run"]["level"], "1-1");
    vexa::Image comic;
    ASSERT_TRUE(comic.initWithFile(dir.file("shots/frame_000240.png")));
    int paper = 0;
    for (int y = 100; y < 1000; y += 100) {
        const uint32_t p = comic.getPixelRGBA(6, y);
        const int red = static_cast<int>(p >> 24), green = static_cast<int>((p >> 16) & 0xFF),
                  blue = static_cast<int>((p >> 8) & 0xFF);
        paper += std::abs(red - 0xff) < 12 && std::abs(green - 0xf6) < 12 && std::abs(blue - 0xe6) < 12;
    }
    EXPECT_GE(paper, 7) << "the comic is on the screen";
    EXPECT_GT(colours(dir.file("shots/frame_000240.png")), 40u);
}

TEST(GameStart, AFreshStartPastTheTutorialReachesTheEntryScreenAndWaitsThere) {
    testsupport::TempDir dir;
    auto r = hopla(dir, "--skip-tutorial --frames 300");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = report(dir);
    EXPECT_EQ(j["scene_name"], "GameEnterScene");
    EXPECT_EQ(j["scene"], 401);
}

TEST(GameStart, ADialogStageShowsTheDialogOverItsSceneAndHoldsIt) {
    struct Case {
        const char* type;
        const char* scene;
    };
    for (const Case& c : {Case{"21", "LogoScene"}, Case{"6", "GameEnterScene"}, Case{"20", "GameEnterScene"},
                          Case{"23", "GameEnterScene"}, Case{"8", "StartScene"}, Case{"2", "GameScene"},
                          Case{"7", "GameScene"}, Case{"9", "GameEnterScene"}, Case{"15", "GameEnterScene"},
                          Case{"11", "StartScene"}, Case{"16", "StartScene"}, Case{"17", "StartScene"}}) {
        SCOPED_TRACE(c.type);
        testsupport::TempDir dir;
        // 100 frames: the logo's 2 s are over and its gate is open, yet the stage holds.
        auto r =
            hopla(dir, std::string("--dialog ") + c.type + " --frames 100 --screenshot " + dir.file("d.png"));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(report(dir)["scene_name"], c.scene);
        EXPECT_GT(colours(dir.file("d.png")), 40u) << "a drawn screen";
    }
}

TEST(GameStart, EndlessStartsAnEndlessRunAndTheReportNamesItsStages) {
    testsupport::TempDir dir;
    auto r = hopla(dir, "--skip-tutorial --endless --frames 240");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = report(dir);
    EXPECT_EQ(j["scene_name"], "GameScene");
    const nlohmann::json& run = j["run"];
    EXPECT_EQ(run["endless_stage"], 1);
    EXPECT_EQ(run["endless_stage_count"], 1);
    ASSERT_EQ(run["endless_stages"].size(), 1u) << run.dump();
    EXPECT_EQ(run["endless_stages"][0]["stage"], 1);
    EXPECT_GT(run["endless_stages"][0]["sections"].get<int>(), 0);
    EXPECT_EQ(run["level"], std::to_string(run["endless_stages"][0]["chapter"].get<int>()) + "-0");
    EXPECT_TRUE(run["endless_score"].is_number_integer());
}

TEST(GameStart, DialogNumbersOutsideTheTableAreRefusedWithOneLine) {
    // Every dialog of the table is built; the reserved numbers and those beyond it are refused.
    testsupport::TempDir dir;
    for (const char* type : {"12", "22", "24"}) {
        auto r = hopla(dir, std::string("--dialog ") + type + " --frames 2");
        EXPECT_EQ(r.status, 2) << type;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(std::string("'") + type + "'"), std::string::npos) << r.err;
    }
}

TEST(GameStart, TheDemoSceneStaysReachable) {
    testsupport::TempDir dir;
    auto r = hopla(dir, "--demo --frames 5");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(report(dir)["scene_name"], "LogoScene");
}
