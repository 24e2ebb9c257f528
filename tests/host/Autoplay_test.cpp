// `hopla --level PATH` plays a level through the game's loading scene, and `--autoplay` plays it
// through the taps and the tilt a person uses: it wins level 1-1 with seed 1 and the run ends 60
// frames after the win dialog opens (an endless run 60 frames after its result), two runs with one
// seed are the same run, and a run with no input at all is lost. The run report's figures say how it went.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

testsupport::CommandResult hopla(const testsupport::TempDir& dir, const std::string& args,
                                 const std::string& report = "r.json") {
    return testsupport::runCommand(std::string(HOPLA_EXE) +
                                   " --headless --skip-tutorial --seed 1 --data-dir " +
                                   dir.file("data-" + report) + " --report " + dir.file(report) + " " + args);
}

nlohmann::json report(const testsupport::TempDir& dir, const std::string& name = "r.json") {
    return nlohmann::json::parse(testsupport::readFile(dir.file(name)), nullptr, false);
}

/** Level 1-1 with another goal height and time limit, and the wide gaps (which take a jump in
 *  the air each) for its second section, as a file of the temporary folder. */
std::string shortLevel(const testsupport::TempDir& dir, int height, int seconds) {
    std::string text = testsupport::readFile(std::string(HOPLA_RES_DIR) + "/map/level_1-1.gmap");
    auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("<integer>6000</integer>", "<integer>" + std::to_string(height) + "</integer>");
    replace("<integer>120</integer>", "<integer>" + std::to_string(seconds) + "</integer>");
    replace("mapSection/sec_1_zigzag.csb", "mapSection/sec_1_gaps.csb");
    const std::string path = dir.file("short.gmap");
    testsupport::writeFile(path, text);
    return path;
}

} // namespace

TEST(Autoplay, TheBuiltInPlayerWinsTheFirstLevelAndTheRunEndsSoonAfter) {
    testsupport::TempDir dir;
    auto r =
        hopla(dir, "--level map/level_1-1.gmap --autoplay --frames 30000 --screenshot " + dir.file("s.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const nlohmann::json j = report(dir);
    ASSERT_TRUE(j.is_object());
    const nlohmann::json& run = j["run"];
    EXPECT_LT(j["frames"].get<int>(), 3000) << "it ends early";
    EXPECT_EQ(j["scene_name"], "GameScene");
    EXPECT_EQ(run["level"], "1-1");
    EXPECT_EQ(run["game_state"], 1);
    EXPECT_EQ(run["dialog"], "CUIWinDialog");
    EXPECT_EQ(run["dialog_type"], 4);
    EXPECT_GE(run["height_m"].get<int>(), 600);
    EXPECT_GE(run["stars"].get<int>(), 1);
    EXPECT_GT(run["score"].get<int>(), 0);
    EXPECT_GT(run["jumps"].get<int>(), 10);
    EXPECT_EQ(run["deaths"], 0);
    EXPECT_EQ(run["revives"], 0);
    EXPECT_LT(run["time_s"].get<double>(), 120.0);
    for (const char* p : {"p50", "p95", "p99", "max"})
        EXPECT_GT(run["tick_ms"][p].get<double>(), 0.0) << p;
}

TEST(Autoplay, TheBuiltInPlayerWinsTheGlowWormLevelPastItsBombsAndTheBossLevel) {
    // 1-4 is won by its glow-worms and has bombs to keep clear of; 1-13 has the boss that rises
    // above the player and strikes, falling rocks and thorn balls.
    const struct {
        const char* level;
        const char* name;
    } cases[] = {{"map/level_1-4.gmap", "1-4"}, {"map/level_1-13.gmap", "1-13"}};
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        const std::string file = std::string(c.name) + ".json";
        auto r = hopla(dir, std::string("--level ") + c.level + " --autoplay --frames 3000", file);
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        const nlohmann::json j = report(dir, file);
        ASSERT_TRUE(j.is_object()) << c.name;
        EXPECT_EQ(j["run"]["game_state"], 1) << c.name;
        EXPECT_EQ(j["run"]["dialog"], "CUIWinDialog") << c.name;
        EXPECT_EQ(j["run"]["deaths"], 0) << c.name;
        EXPECT_LT(j["frames"].get<int>(), 3000) << c.name;
    }
}

// One level of each later chapter, played whole: its boss level, the hardest of the chapter
// (every story level is played by scripts/autoplay-levels; these keep CI short).
class AutoplayChapterSample : public ::testing::TestWithParam<const char*> {};

TEST_P(AutoplayChapterSample, TheChaptersBossLevelIsWonWithoutADeath) {
    testsupport::TempDir dir;
    const std::string name = GetParam();
    auto r = hopla(dir, "--level map/level_" + name + ".gmap --autoplay --frames 4000");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = report(dir);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["run"]["level"], name);
    EXPECT_EQ(j["run"]["game_state"], 1);
    EXPECT_EQ(j["run"]["dialog"], "CUIWinDialog");
    EXPECT_EQ(j["run"]["deaths"], 0);
    EXPECT_LT(j["frames"].get<int>(), 4000);
}

INSTANTIATE_TEST_SUITE_P(LaterChapters, AutoplayChapterSample, ::testing::Values("2-10", "3-10", "4-10"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return "level_" + n;
                         });

TEST(Autoplay, ARunRepeatsWithItsSeedAndARunWithoutInputIsLost) {
    testsupport::TempDir dir;
    const std::string level = shortLevel(dir, 2400, 25);
    auto a = hopla(dir, "--level " + level + " --autoplay --frames 3000", "a.json");
    auto b = hopla(dir, "--level " + level + " --autoplay --frames 3000", "b.json");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    nlohmann::json ra = report(dir, "a.json"), rb = report(dir, "b.json");
    EXPECT_EQ(ra["run"]["game_state"], 1);
    EXPECT_GE(ra["run"]["double_jumps"].get<int>(), 3) << "one for each wide gap";
    for (const char* key : {"score", "jumps", "double_jumps", "height_m", "time_s"})
        EXPECT_EQ(ra["run"][key], rb["run"][key]) << key;
    EXPECT_EQ(ra["frames"], rb["frames"]);

    // Nobody steers: the character bounces where it stands until the time runs out.
    auto idle = hopla(dir, "--level " + level + " --frames 1000", "idle.json");
    ASSERT_EQ(idle.status, 0) << idle.err;
    const nlohmann::json ri = report(dir, "idle.json");
    EXPECT_EQ(ri["run"]["game_state"], 2);
    EXPECT_EQ(ri["run"]["dialog"], "CUILostDialog2");
    EXPECT_EQ(ri["run"]["double_jumps"], 0);
    EXPECT_EQ(ri["frames"], 1000) << "without the built-in player the run goes on to its frame limit";
}

TEST(Autoplay, AnEndlessRunEndsSoonAfterItsResultDialog) {
    testsupport::TempDir dir;
    // The endless map with every stage's time limit 3 s: the first stage runs out.
    std::string text = testsupport::readFile(std::string(HOPLA_RES_DIR) + "/map/level_0-0.gmap");
    for (std::size_t at = 0; (at = text.find("<key>limitTime</key>", at)) != std::string::npos; ++at) {
        const std::size_t open = text.find("<real>", at), close = text.find("</real>", open);
        ASSERT_NE(close, std::string::npos);
        text.replace(open, close - open, "<real>3");
    }
    testsupport::writeFile(dir.file("endless.gmap"), text);
    auto r = hopla(dir, "--level " + dir.file("endless.gmap") + " --autoplay --frames 3000");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = report(dir);
    EXPECT_EQ(j["run"]["dialog"], "CUIWujinDialog");
    EXPECT_EQ(j["run"]["endless_stage"], 1);
    EXPECT_LT(j["frames"].get<int>(), 600) << "the endless result ends the run as the others do";
}
