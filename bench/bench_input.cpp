// A flood of scripted input: N touch events (down, move, up in turn) over 5 frames of the demo
// scene, through the host session as `hopla --headless --input FILE` runs them, drawn by a
// renderer that only counts (the engine's share, without rasterising). The cost per event must
// not grow with N: the complexity fit at the end of the table says how it grows.
#include "host/CommandLine.h"
#include "host/HostSession.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hopla-bench-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

} // namespace

static void BM_ScriptedInputFlood(benchmark::State& state) {
    const long long events = state.range(0);
    const std::string dir = makeTempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        std::ofstream script(dir + "/input.txt");
        const char* phases[] = {"down", "move", "up"};
        for (long long i = 0; i < events; ++i)
            script << i * 5 / events << " touch " << phases[i % 3] << ' ' << 100 + i % 400 << ' '
                   << 200 + i % 600 << '\n';
    }
    hoplahost::HostOptions opt;
    opt.headless = true;
    opt.frames = 5;
    opt.resDir = HOPLA_RES_DIR;
    opt.dataDir = dir + "/data";
    opt.input = dir + "/input.txt";
    benchsupport::CountingRenderer renderer;
    for (auto _ : state) {
        hoplahost::HostSession session(opt);
        if (session.prepare() != 0) {
            state.SkipWithError("the session cannot start");
            break;
        }
        session.start(1, vexa::Size(648, 1080), &renderer);
        while (!session.reachedFrameLimit() && session.runFrame()) {
        }
        session.finish();
    }
    state.SetComplexityN(events);
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ScriptedInputFlood)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();
