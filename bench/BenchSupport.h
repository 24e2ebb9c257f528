#pragma once
// What several benchmark programs set up alike: the director's 648 x 1080 view with the
// game's fixed-width policy, a renderer backend that only counts what the engine hands over
// (the engine's own share of a frame, without rasterising), and the samples of benchmark
// pairs: two or more variants timed in turn within one run, so that both see the same load,
// reported as medians and their ratios.

#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace benchsupport {

/** Gives the director a 648 x 1080 view with the fixed-width policy. */
inline void setDesignView(vexa::Director* director) {
    vexa::View* view = vexa::View::create("bench");
    view->setFrameSize(648, 1080);
    view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
    director->setView(view);
}

/** Draws nothing: counts what the engine hands over. */
class CountingRenderer : public vexa::Renderer {
public:
    int getTargetWidth() const override { return 648; }
    int getTargetHeight() const override { return 1080; }
    bool captureFrame(vexa::Image&) override { return false; }

protected:
    void beginFrame(const vexa::Color4B&) override {}
    void submitBatch(const vexa::RenderBatch& batch) override { benchmark::DoNotOptimize(batch.vertices); }
    void endFrame() override {}
};

/** The durations of one variant of a pair, in microseconds. */
class Samples {
public:
    /** Runs fn and keeps how long it took. */
    template <class Fn>
    void time(Fn&& fn) {
        auto start = std::chrono::steady_clock::now();
        fn();
        add(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    void add(double us) { _us.push_back(us); }
    double median() const {
        if (_us.empty()) return 0.0;
        std::vector<double> v = _us;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    /** The sample at fraction p (0..1) of the sorted samples, 0 without any. */
    double percentile(double p) const {
        if (_us.empty()) return 0.0;
        std::vector<double> v = _us;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
    }
    double max() const { return _us.empty() ? 0.0 : *std::max_element(_us.begin(), _us.end()); }
    std::size_t size() const { return _us.size(); }

private:
    std::vector<double> _us;
};

/** Counts the instructions the calling thread retires in user space (the processor's own
 *  counter through perf_event_open): what a piece of work costs that thread whatever else the
 *  machine runs. available() is false where the kernel or the machine offers no counter. */
class ThreadInstructions {
public:
    ThreadInstructions() {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        _fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~ThreadInstructions() {
        if (_fd >= 0) close(_fd);
    }
    ThreadInstructions(const ThreadInstructions&) = delete;
    ThreadInstructions& operator=(const ThreadInstructions&) = delete;
    bool available() const { return _fd >= 0; }
    /** The count so far (0 without a counter). */
    uint64_t read() const {
        uint64_t n = 0;
        if (_fd < 0 || ::read(_fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return 0;
        return n;
    }

private:
    int _fd = -1;
};

/** The ratio of two medians, 0 when the second is 0. */
inline double ratio(const Samples& a, const Samples& b) {
    double d = b.median();
    return d > 0.0 ? a.median() / d : 0.0;
}

} // namespace benchsupport
