/*
 * Holds the process's one clock state behind a mutex and answers every time query from the source
 * chosen last. The use... functions replace source and start value together under the lock, so a
 * reader on another thread never sees a mix of two clocks. now() branches on the source, and
 * nowSeconds() turns its result into a whole number that is always defined.
 */
#include "engine/io/WallClock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace vexa {

namespace {

enum class Source { UNSET, MONOTONIC, FRAME_STEPPED, FUNCTION };

struct ClockState {
    std::mutex mutex;
    Source source = Source::UNSET;
    double start = 0.0; // Unix seconds at the start instant
    std::chrono::steady_clock::time_point steadyStart;
    double stepped = 0.0; // seconds the frame-stepped clock has advanced
    std::function<double()> function;
};

ClockState& state() {
    static ClockState s;
    return s;
}

// The caller must already hold s.mutex. now() calls this with the lock taken, and std::mutex is
// not recursive, so locking here would deadlock.
void startMonotonic(ClockState& s, double startUnixTime) {
    s.source = Source::MONOTONIC;
    s.start = startUnixTime;
    s.steadyStart = std::chrono::steady_clock::now();
    s.function = nullptr;
}

} // namespace

double WallClock::systemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double WallClock::now() {
    ClockState& s = state();
    std::function<double()> function;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        switch (s.source) {
        case Source::UNSET:
            // The first read fixes the start, so it returns exactly the system time and later
            // reads count from there.
            startMonotonic(s, systemNow());
            return s.start;
        case Source::MONOTONIC:
            return s.start +
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - s.steadyStart).count();
        case Source::FRAME_STEPPED:
            return s.start + s.stepped;
        case Source::FUNCTION:
            // Copied under the lock, so a useFunction() on another thread cannot destroy the
            // function while it runs.
            function = s.function;
            break;
        }
    }
    // Outside the lock: a test's function may itself read other clocks.
    return function ? function() : 0.0;
}

int64_t WallClock::nowSeconds() {
    const double t = now();
    if (!std::isfinite(t)) return 0;
    // Far outside any plausible time; clamped so the conversion is defined.
    if (t >= 9.0e15) return static_cast<int64_t>(9.0e15);
    if (t <= -9.0e15) return static_cast<int64_t>(-9.0e15);
    // floor, not a plain cast: -0.5 becomes -1, where a cast would give 0.
    return static_cast<int64_t>(std::floor(t));
}

void WallClock::useMonotonic(double startUnixTime) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    startMonotonic(s, startUnixTime);
}

void WallClock::useFrameStepped(double startUnixTime) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = Source::FRAME_STEPPED;
    s.start = startUnixTime;
    s.stepped = 0.0;
    s.function = nullptr;
}

void WallClock::useFunction(std::function<double()> source) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!source) {
        // The next now() starts a fresh monotonic clock from the system time; an earlier one is
        // not resumed.
        s.source = Source::UNSET;
        s.function = nullptr;
        return;
    }
    s.source = Source::FUNCTION;
    s.function = std::move(source);
}

bool WallClock::isFrameStepped() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.source == Source::FRAME_STEPPED;
}

void WallClock::advanceFrame(double dt) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The comparison is also false for NaN, so the stepped clock never runs backwards.
    if (s.source == Source::FRAME_STEPPED && dt > 0.0) s.stepped += dt;
}

} // namespace vexa
