// Peak memory against the bytes of the decoded pictures: headless runs of `hopla` (each its own
// process, since the peak resident set is a process's) whose run reports give peak_rss_kb and
// texture_bytes. The floor is the same program showing the demo scene from a content root that
// holds only the configuration: everything but the pictures. Counters per run: the peak above the floor over
// the picture bytes (goal <= 1.5), and the figures it is made of.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

/** Runs hopla headless with args and returns its run report (null when it failed). */
nlohmann::json runReport(const fs::path& dir, const std::string& args) {
    const fs::path report = dir / "report.json";
    fs::remove(report);
    const std::string cmd = std::string(HOPLA_EXE) + " --headless --data-dir " + (dir / "data").string() +
                            " --report " + report.string() + " " + args + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return nullptr;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    return j.is_discarded() ? nullptr : j;
}

void BM_PeakMemoryOverPictures(benchmark::State& state, const std::string& args) {
    std::string tmpl = (fs::temp_directory_path() / "hopla-bench-mem-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const fs::path dir(tmpl);
    std::error_code ec;
    fs::create_directories(dir / "floor-res", ec);
    fs::copy(fs::path(HOPLA_RES_DIR) / "config", dir / "floor-res" / "config", fs::copy_options::recursive,
             ec);
    double floorKb = 0, peakKb = 0, pictureBytes = 0;
    for (auto _ : state) {
        nlohmann::json floor = runReport(dir, "--demo --frames 30 --res-dir " + (dir / "floor-res").string());
        nlohmann::json run = runReport(dir, args);
        if (floor.is_null() || run.is_null()) {
            state.SkipWithError("a run failed");
            break;
        }
        floorKb = floor["peak_rss_kb"].get<double>();
        peakKb = run["peak_rss_kb"].get<double>();
        pictureBytes = run["texture_bytes"].get<double>();
    }
    state.counters["floor_kb"] = floorKb;
    state.counters["peak_kb"] = peakKb;
    state.counters["picture_kb"] = pictureBytes / 1024.0;
    state.counters["above_floor_over_pictures"] =
        pictureBytes > 0 ? (peakKb - floorKb) * 1024.0 / pictureBytes : 0;
    fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_PeakMemoryOverPictures, level_1_2,
                  std::string("--level map/level_1-2.gmap --frames 300"))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemoryOverPictures, demo, std::string("--demo --frames 60"))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
