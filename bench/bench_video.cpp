// The intro video: what the main thread pays per game frame while a worker decodes ahead (the
// frame taken from the queue), and how fast the worker decodes and converts the comic on its own.
#include "engine/ui/VideoDecoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

const std::string kComic = std::string(HOPLA_RES_DIR) + "/ui/manhua.mp4";

// Plays the comic at the game's fixed step; only the main thread's call is timed, with the
// worker given a game frame's time in between (as in a running game).
void BM_VideoFrameOnTheMainThread(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto decoder = vexa::ui::VideoDecoder::open(kComic);
        if (!decoder) {
            state.SkipWithError("the intro video does not open");
            return;
        }
        vexa::Image image;
        double t = 0;
        int frames = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            state.ResumeTiming();
            const auto step = decoder->advanceTo(t, image);
            state.PauseTiming();
            if (step == vexa::ui::VideoDecoder::Step::ENDED) break;
            t += static_cast<double>(1.0f / 30);
            ++frames;
        }
        state.counters["frames"] = frames;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VideoFrameOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole comic as fast as the worker decodes it: frames a second of decoding and conversion.
void BM_VideoDecodeThroughput(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        auto decoder = vexa::ui::VideoDecoder::open(kComic);
        if (!decoder) {
            state.SkipWithError("the intro video does not open");
            return;
        }
        vexa::Image image;
        const double step = decoder->getFrameDuration();
        for (int k = 0;; ++k) {
            if (decoder->advanceTo(k * step, image) == vexa::ui::VideoDecoder::Step::ENDED) break;
            ++frames;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoDecodeThroughput)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
