/*
 * Exercises the run report from two sides. Some tests hand samples or frames straight to RunReport
 * and inspect the percentiles or the JSON text it returns. The others launch the built program
 * headless with an input script, then read back the report file, or the exit status and error line
 * when the script is refused. Tests that launch the program work in a temporary directory of their
 * own, so a report found there comes from the same test.
 */
#include "host/RunReport.h"

#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

using hoplahost::RunReport;

TEST(RunReport, NearestRankPercentiles) {
    std::vector<double> v;
    for (int i = 1; i <= 100; ++i)
        v.push_back(101 - i); // 100 .. 1, unsorted on purpose
    // The samples 1 to 100 make each value equal its rank, so p95 is the 95th smallest, 95, with
    // no interpolation. Taken in the given descending order, the 95th entry would be 6, so a
    // missing sort shows up.
    RunReport::Summary s = RunReport::summarize(v);
    EXPECT_EQ(s.p50, 50);
    EXPECT_EQ(s.p95, 95);
    EXPECT_EQ(s.p99, 99);
    EXPECT_EQ(s.max, 100);
    RunReport::Summary one = RunReport::summarize({7.5});
    EXPECT_EQ(one.p50, 7.5);
    EXPECT_EQ(one.p99, 7.5);
    // An empty list has no rank to pick, so the summary must fall back to 0.
    RunReport::Summary none = RunReport::summarize({});
    EXPECT_EQ(none.max, 0);
}

TEST(RunReport, HeadlessRunWritesEveryBaseKeyAndIsReproducible) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("in.txt"), "0 touch down 10 10\n2 touch up 10 10\n5 key down 59\n");
    // Both runs use the same data directory, so the second starts with whatever the first left
    // there and must still report the same. The lambda returns a value, which rules out ASSERT
    // macros; a failed run therefore still goes on to the parse.
    auto run = [&](const std::string& name) {
        std::string cmd = std::string(HOPLA_EXE) + " --headless --frames 90 --seed 7 --data-dir " +
                          dir.path() + " --input " + dir.file("in.txt") + " --report " + dir.file(name);
        auto r = testsupport::runCommand(cmd);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(testsupport::readFile(dir.file(name)));
    };
    nlohmann::json a = run("a.json"), b = run("b.json");
    for (const char* key : {"frames", "seed", "scene", "scene_name", "update_ms", "draw_ms", "draw_calls",
                            "peak_rss_kb", "texture_bytes", "run"})
        EXPECT_TRUE(a.contains(key)) << key;
    EXPECT_EQ(a["frames"], 90);
    EXPECT_EQ(a["seed"], 7);
    for (const char* k : {"p50", "p95", "p99", "max"}) {
        EXPECT_GE(a["update_ms"][k].get<double>(), 0.0);
        EXPECT_LE(a["update_ms"]["p50"].get<double>(), a["update_ms"]["max"].get<double>());
    }
    EXPECT_GT(a["peak_rss_kb"].get<long>(), 0);
    EXPECT_GT(a["texture_bytes"].get<long>(), 0); // the demo scene's pictures
    // Everything but the timing keys is the same in a second run.
    for (const char* timing : {"update_ms", "draw_ms", "peak_rss_kb"}) {
        // Peak memory is dropped with the times because it depends on the process and the system,
        // not on the seed. texture_bytes stays in and has to match.
        a.erase(timing);
        b.erase(timing);
    }
    EXPECT_EQ(a, b);
}

TEST(RunReport, InputFilesThatCannotBeReadOrUsedStopTheRun) {
    // Missing or unreadable: a bad value (2); read but malformed: a failure (1).
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("in.txt"), "0 wiggle\n");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const struct {
        std::string input;
        int status;
        const char* says;
    } cases[] = {
        {dir.file("in.txt"), 1, "input line 1: unknown event 'wiggle'"},
        {dir.file("none"), 2, "for --input: no such file"},
        {dir.path(), 2, "for --input: not a regular file"},
        {dir.file("fifo"), 2, "for --input: not a regular file"}, // no writer: it must not hang
        {"/dev/zero", 2, "for --input: not a regular file"},      // it never ends
        {"/proc/self/mem", 2, "for --input: read error: Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto r = testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --frames 3 --data-dir " +
                                         dir.file("data") + " --report " + dir.file("r.json") + " --input " +
                                         c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The first newline must also be the last character, which means exactly one line. Empty
        // text would pass as well, since npos equals size() - 1 when the size is 0, but the check
        // above already demands a message.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("r.json"))) << "no run, no report";
    }
}

TEST(RunReport, TextThatIsNotUtf8StillGivesAReport) {
    // Run figures come from content files (a level's name), which may hold any bytes.
    RunReport report;
    report.addFrame(1.0, 2.0, 3);
    const vexa::ValueMap run{{"level", vexa::Value("caf\xe9")}, {"score", vexa::Value(5)}};
    std::string text;
    // Both strings hold bytes that are not UTF-8: 0xE9 opens a longer sequence that never follows,
    // and 0xFF cannot occur at all. The JSON library's default dump throws on such text.
    ASSERT_NO_THROW(text = report.toJson(1, 7, 2, "Scene\xff", run));
    // The false turns parse exceptions off, so bad JSON comes back as a discarded value and the
    // next check can print the text.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << text;
    EXPECT_EQ(j["run"]["score"], 5);
    EXPECT_EQ(j["run"]["level"], "caf\xEF\xBF\xBD"); // the bad byte becomes U+FFFD
}
