/*
 * Times frames through the director's step callbacks, keeps update times, draw times and draw
 * calls in three parallel vectors, and turns them into percentiles and JSON on request. The step
 * callback ends in addFrame(), the one place that appends samples; toJson() summarizes them and
 * writeFile() stores the text. The callback captures this, so detach() must come before the object
 * is destroyed.
 */
#include "host/RunReport.h"

#include "engine/base/Director.h"
#include "engine/io/NamedFile.h"
#include "engine/render/Texture2D.h"

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>

namespace hoplahost {

namespace {

// Recurses through vectors and maps. What JSON cannot express becomes null: pointers, NaN and
// infinities, as well as the empty value.
nlohmann::json toJsonValue(const vexa::Value& v) {
    switch (v.getType()) {
    case vexa::Value::Type::NONE:
    case vexa::Value::Type::POINTER:
        return nullptr;
    case vexa::Value::Type::BOOLEAN:
        return v.asBool();
    case vexa::Value::Type::INTEGER:
        return v.asInt();
    case vexa::Value::Type::FLOAT:
    case vexa::Value::Type::DOUBLE: {
        double d = v.asDouble();
        return std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(nullptr);
    }
    case vexa::Value::Type::STRING:
        return v.asString();
    case vexa::Value::Type::VECTOR: {
        nlohmann::json a = nlohmann::json::array();
        for (const vexa::Value& e : v.asValueVector())
            a.push_back(toJsonValue(e));
        return a;
    }
    case vexa::Value::Type::MAP: {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [k, e] : v.asValueMap())
            o[k] = toJsonValue(e);
        return o;
    }
    }
    // Reached only by a type that has no case above; such a value is written as null.
    return nullptr;
}

// For milliseconds this keeps whole microseconds: 16.66667 becomes 16.667.
double round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

} // namespace

void RunReport::attach(vexa::Director* director, std::function<int()> drawCalls) {
    _drawCallsFn = std::move(drawCalls);
    // The start of step 1 opens the frame, the start of step 7 ends the update time and begins the
    // draw time, and the end of step 7 stores both. A frame that never finishes step 7 adds no
    // sample.
    director->setStepObserver([this](int step, bool before) {
        auto now = Clock::now();
        if (step == 1 && before) _frameStart = now;
        if (step == 7 && before) {
            _pendingUpdate = std::chrono::duration<double, std::milli>(now - _frameStart).count();
            _drawStart = now;
        }
        if (step == 7 && !before) {
            double drawMs = std::chrono::duration<double, std::milli>(now - _drawStart).count();
            // Draw calls are asked for only now, once drawing is done; with no function given the
            // frame counts as 0 calls.
            addFrame(_pendingUpdate, drawMs, _drawCallsFn ? _drawCallsFn() : 0);
        }
    });
}

void RunReport::detach(vexa::Director* director) {
    director->setStepObserver(nullptr);
}

void RunReport::addFrame(double updateMs, double drawMs, int drawCalls) {
    _update.push_back(updateMs);
    _draw.push_back(drawMs);
    _drawCalls.push_back(drawCalls);
}

// Takes its samples by value because it sorts them, so the caller's list keeps its order. An empty
// list gives all zeros.
RunReport::Summary RunReport::summarize(std::vector<double> samples) {
    Summary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    // Nearest rank: the smallest sample with at least p percent of the samples at or below it.
    auto rank = [&samples](double p) {
        // With 10 samples, p50 gives k = 5 and so index 4, the fifth smallest. p95 gives ceil(9.5)
        // = 10 and so index 9, which is the maximum; short runs therefore show equal p95, p99 and
        // max.
        std::size_t k = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples.size())));
        // The test for 0 keeps k - 1 from wrapping around in the unsigned type, and the min keeps
        // the index inside the list.
        return samples[std::min(samples.size() - 1, k == 0 ? 0 : k - 1)];
    };
    s.p50 = rank(50);
    s.p95 = rank(95);
    s.p99 = rank(99);
    s.max = samples.back();
    return s;
}

long RunReport::peakRssKb() {
    struct rusage usage {};
    // A failed query is reported as 0.
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss; // KiB on Linux
}

std::string RunReport::toJson(long long frames, uint32_t seed, int sceneTag, const std::string& sceneName,
                              const vexa::ValueMap& run) const {
    auto summary = [](const std::vector<double>& v) {
        Summary s = summarize(v);
        return nlohmann::json{
            {"p50", round3(s.p50)}, {"p95", round3(s.p95)}, {"p99", round3(s.p99)}, {"max", round3(s.max)}};
    };
    double mean = 0;
    int maxCalls = 0;
    for (int c : _drawCalls) {
        mean += c;
        maxCalls = std::max(maxCalls, c);
    }
    // The sum is held as a double, so calls of 3 and 4 average 3.5. With no frames the division is
    // skipped and the mean stays 0.
    if (!_drawCalls.empty()) mean /= static_cast<double>(_drawCalls.size());
    nlohmann::json j;
    // Written as the caller gives it, without comparing it to the number of timed samples.
    j["frames"] = frames;
    j["seed"] = seed;
    j["scene"] = sceneTag;
    j["scene_name"] = sceneName;
    j["update_ms"] = summary(_update);
    j["draw_ms"] = summary(_draw);
    j["draw_calls"] = {{"mean", round3(mean)}, {"max", maxCalls}};
    // Read while the report is being built, so the peak covers the process up to this point.
    j["peak_rss_kb"] = peakRssKb();
    j["texture_bytes"] = vexa::Texture2D::getPeakBytes();
    j["run"] = toJsonValue(vexa::Value(run));
    // Strings from content files may hold bytes that are not UTF-8: they are replaced
    // (U+FFFD) rather than failing the whole report.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int RunReport::writeFile(const std::string& path, long long frames, uint32_t seed, int sceneTag,
                         const std::string& sceneName, const vexa::ValueMap& run, std::string& why) const {
    // The whole text is built in memory before writeText() is called.
    return vexa::NamedFile::exitStatus(
        vexa::NamedFile::writeText(path, toJson(frames, seed, sceneTag, sceneName, run), &why));
}

} // namespace hoplahost
