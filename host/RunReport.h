#pragma once
// RunReport: the figures of one run, written as JSON at exit (--report FILE). Keys never
// change meaning once they land (docs/formats.md lists them): frames, seed, scene,
// scene_name, update_ms and draw_ms ({p50, p95, p99, max}), draw_calls ({mean, max}),
// peak_rss_kb, texture_bytes, and the game's own figures under "run".

#include "engine/base/Value.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {
class Director;
}

namespace hoplahost {

class RunReport {
public:
    /** Hooks into the director's step observer to time updates (steps 1-6) and drawing
     *  (step 7); drawCalls is asked after each drawn frame. */
    void attach(vexa::Director* director, std::function<int()> drawCalls);
    void detach(vexa::Director* director);

    /** Adds one frame by hand (tests, or hosts without a step observer). */
    void addFrame(double updateMs, double drawMs, int drawCalls);

    struct Summary {
        double p50 = 0, p95 = 0, p99 = 0, max = 0;
    };
    static Summary summarize(std::vector<double> samples);

    /** The report as JSON. run may be empty; it is written under "run". */
    std::string toJson(long long frames, uint32_t seed, int sceneTag, const std::string& sceneName,
                       const vexa::ValueMap& run) const;
    /** Writes toJson(...) to path through NamedFile (an earlier report stays as it was when the
     *  write fails): 0, or the exit status (2 for a target that is not a regular file, 1 for a
     *  failed write) with the reason in why. */
    int writeFile(const std::string& path, long long frames, uint32_t seed, int sceneTag,
                  const std::string& sceneName, const vexa::ValueMap& run, std::string& why) const;

    /** The peak resident set of this process in KiB. */
    static long peakRssKb();
    std::size_t frameCount() const { return _update.size(); }

private:
    using Clock = std::chrono::steady_clock;
    std::vector<double> _update, _draw;
    std::vector<int> _drawCalls;
    Clock::time_point _frameStart, _drawStart;
    double _pendingUpdate = 0;
    std::function<int()> _drawCallsFn;
};

} // namespace hoplahost
