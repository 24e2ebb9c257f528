// Copying a level-description-sized value map (the world copies section descriptions).
#include "engine/base/Value.h"

#include <benchmark/benchmark.h>

// Fills a map with N blocks of three entries before timing starts; each timed iteration then
// covers one copy and that copy's destruction.
static void BM_ValueMapCopy(benchmark::State& state) {
    vexa::ValueMap section;
    for (int i = 0; i < state.range(0); ++i) {
        vexa::ValueMap block{
            {"x", vexa::Value(i * 1.5)}, {"y", vexa::Value(i)}, {"name", vexa::Value("pedal")}};
        section["block_" + std::to_string(i)] = vexa::Value(std::move(block));
    }
    for (auto _ : state) {
        vexa::ValueMap copy = section;
        // Nothing else reads the copy, so without this the compiler could drop the work being
        // measured.
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ValueMapCopy)->Arg(100)->Arg(1000);
