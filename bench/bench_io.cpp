// Property-list loading of a level-sized file and key-value store writes.
#include "engine/io/FileUtils.h"
#include "engine/io/PlistNode.h"
#include "engine/io/UserDefault.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

/** A level-like dict of about 1 MB of XML: sections of blocks with numbers, names and lists. */
const std::string& levelXml() {
    static const std::string xml = [] {
        vexa::ValueMap level{{"name", vexa::Value("level_3-7")}, {"gravity", vexa::Value(-980.0)}};
        vexa::ValueMap sections;
        int id = 0;
        std::string text;
        for (int s = 0; text.size() < 1000000; ++s) {
            vexa::ValueVector blocks;
            for (int b = 0; b < 40; ++b, ++id) {
                blocks.push_back(vexa::Value(vexa::ValueMap{
                    {"id", vexa::Value(id)},
                    {"kind", vexa::Value(b % 3 ? "pedal" : "spring")},
                    {"x", vexa::Value(12.5 * b)},
                    {"y", vexa::Value(1080.0 * s + 27.25 * b)},
                    {"visible", vexa::Value(b % 5 != 0)},
                    {"path",
                     vexa::Value(vexa::ValueVector{vexa::Value(0.5), vexa::Value(b), vexa::Value(-1.75)})},
                }));
            }
            sections["section_" + std::to_string(s)] = vexa::Value(vexa::ValueMap{
                {"file", vexa::Value("mapSection/s/sec_" + std::to_string(s) + ".csb")},
                {"height", vexa::Value(1080)},
                {"blocks", vexa::Value(std::move(blocks))},
            });
            if (s % 8 == 7) {
                level["sections"] = vexa::Value(sections);
                text = vexa::FileUtils::getInstance()->writeValueMapToString(level);
            }
        }
        return text;
    }();
    return xml;
}

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hopla-bench-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

} // namespace

static void BM_PlistLoadValueMap1MB(benchmark::State& state) {
    const std::string& xml = levelXml();
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    for (auto _ : state) {
        vexa::ValueMap m = fu->getValueMapFromData(xml.data(), xml.size());
        if (m.empty()) state.SkipWithError("the level did not parse");
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.counters["bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_PlistLoadValueMap1MB)->Unit(benchmark::kMillisecond);

static void BM_PlistParseTree1MB(benchmark::State& state) {
    const std::string& xml = levelXml();
    for (auto _ : state) {
        vexa::PlistNode tree;
        if (!vexa::PlistNode::parse(xml.data(), xml.size(), tree, nullptr))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PlistParseTree1MB)->Unit(benchmark::kMillisecond);

static void BM_PlistWrite1MB(benchmark::State& state) {
    const std::string& xml = levelXml();
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    const vexa::ValueMap level = fu->getValueMapFromData(xml.data(), xml.size());
    for (auto _ : state) {
        std::string out = fu->writeValueMapToString(level);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PlistWrite1MB)->Unit(benchmark::kMillisecond);

/** 10,000 committed writes (each its own transaction, synced) to a store on disk; arg 1 uses
 *  an in-memory store for comparison. */
static void BM_UserDefaultWrites10k(benchmark::State& state) {
    const bool inMemory = state.range(0) == 1;
    const std::string dir = makeTempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        auto store = inMemory ? vexa::UserDefault::createInMemory()
                              : vexa::UserDefault::createAtPath(dir + "/" + vexa::UserDefault::kFileName);
        for (auto _ : state) {
            for (int i = 0; i < 10000; ++i) {
                const std::string key = "key_" + std::to_string(i % 200);
                const bool ok = (i & 1) ? store->setStringForKey(key, "value " + std::to_string(i))
                                        : store->setIntegerForKey(key, i);
                if (!ok) state.SkipWithError("a write failed");
            }
        }
        state.counters["writes/s"] =
            benchmark::Counter(static_cast<double>(state.iterations() * 10000), benchmark::Counter::kIsRate);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_UserDefaultWrites10k)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/** The worst "frame" while another process holds the store's write lock: each frame sets 8
 *  keys, as a result screen saving the record does. Arg 0 holds the lock for the whole run
 *  (every write is refused), arg 1 holds none (each write commits and syncs). The worst frame
 *  is a counter; a frame must never stall on the lock. */
static void BM_UserDefaultFrameUnderHeldLock(benchmark::State& state) {
    const bool locked = state.range(0) == 0;
    const std::string dir = makeTempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = dir + "/" + vexa::UserDefault::kFileName;
    {
        vexa::UserDefault::setReporter([](const std::string&) {});
        auto store = vexa::UserDefault::createAtPath(path);
        store->setIntegerForKey("warm", 1);
        sqlite3* other = nullptr;
        if (locked && (sqlite3_open(path.c_str(), &other) != SQLITE_OK ||
                       sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK))
            state.SkipWithError("cannot hold the lock");
        double worstMs = 0.0;
        long long frame = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 8; ++i)
                store->setIntegerForKey("key_" + std::to_string(i), static_cast<int>(frame));
            worstMs = std::max(
                worstMs,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frame;
        }
        state.counters["worst_frame_ms"] = worstMs;
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        store.reset();
        vexa::UserDefault::setReporter(nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_UserDefaultFrameUnderHeldLock)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
