// Property-list loading of a level-sized file, key-value store writes, and frames with writes.
#include "BenchSupport.h"

#include "host/HostSession.h"

#include "engine/io/FileUtils.h"
#include "engine/io/PlistNode.h"
#include "engine/io/UserDefault.h"
#include "engine/render/OffscreenRenderer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <time.h>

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

/** 10,000 writes to a store on disk, each its own synced transaction (the writer thread off),
 *  or handed to the writer thread, which commits them in as few transactions as it gets to
 *  (arg 2; the drain at the end is timed); arg 1 uses an in-memory store for comparison. */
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
        store->setWriterThread(state.range(0) == 2);
        for (auto _ : state) {
            for (int i = 0; i < 10000; ++i) {
                const std::string key = "key_" + std::to_string(i % 200);
                const bool ok = (i & 1) ? store->setStringForKey(key, "value " + std::to_string(i))
                                        : store->setIntegerForKey(key, i);
                if (!ok) state.SkipWithError("a write failed");
            }
            if (!store->flush()) state.SkipWithError("the drain failed");
        }
        state.counters["commits"] = static_cast<double>(store->getCommitCount());
        state.counters["writes/s"] =
            benchmark::Counter(static_cast<double>(state.iterations() * 10000), benchmark::Counter::kIsRate);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_UserDefaultWrites10k)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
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

// Frames of level 1-2 (input, update and draw, as `hopla --level map/level_1-2.gmap` runs them)
// with the record store in a file. After 30 frames the director pauses, so that every frame
// draws the same picture and costs the same; every tenth frame then sets three record keys, as
// the game does when a run ends or a coin counter moves. Blocks of 60 frames take turns with the
// store's writer thread on and off (the first frames of a block are left out). Counters: the
// frames with writes against the median frame without (goal with the writer thread: at most
// 1.2), and the frames without writes at their 99th percentile, the noise of the machine.
static void BM_FrameWritePair(benchmark::State& state) {
    std::string dataDir = makeTempDir();
    if (dataDir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::unique_ptr<vexa::OffscreenRenderer> renderer = vexa::OffscreenRenderer::create(648, 1080);
    benchsupport::Samples plain[2], writing[2];         // [writer thread], wall time
    benchsupport::Samples cpuPlain[2], cpuWriting[2];   // the frame thread's processor time
    benchsupport::Samples insnPlain[2], insnWriting[2]; // its instructions, thousands
    benchsupport::Samples cpuSets[2];                   // the processor time of the sets alone
    benchsupport::ThreadInstructions counter;
    auto threadCpuUs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
    };
    {
        hoplahost::HostOptions opt;
        opt.headless = true;
        opt.level = "map/level_1-2.gmap";
        opt.dataDir = dataDir;
        hoplahost::HostSession session(opt);
        if (!renderer || session.prepare() != 0) {
            state.SkipWithError("the level cannot be shown");
            return;
        }
        session.start(1, vexa::Size(648, 1080), renderer.get());
        vexa::UserDefault* store = vexa::UserDefault::peekInstance();
        if (!store || store->isInMemory()) {
            state.SkipWithError("the record store is not in a file");
            return;
        }
        for (int f = 0; f < 30; ++f)
            session.runFrame();
        session.director()->pause();
        long frame = 0;
        for (auto _ : state) {
            for (int block = 0; block < 10; ++block) {
                const int on = block % 2 == 0 ? 1 : 0;
                store->setWriterThread(on != 0);
                for (int f = 0; f < 60; ++f, ++frame) {
                    const bool writes = f % 10 == 5;
                    benchsupport::Samples one;
                    const double cpuStart = threadCpuUs();
                    const uint64_t insnStart = counter.read();
                    one.time([&] {
                        if (writes) {
                            const double setStart = threadCpuUs();
                            store->setIntegerForKey("bench_gold", static_cast<int>(frame));
                            store->setStringForKey("bench_best", std::to_string(frame * 7));
                            store->setIntegerForKey("bench_runs", static_cast<int>(frame / 10));
                            if (f >= 3) cpuSets[on].add(threadCpuUs() - setStart);
                        }
                        session.runFrame();
                    });
                    const double cpu = threadCpuUs() - cpuStart;
                    const double insn = static_cast<double>(counter.read() - insnStart) / 1000.0;
                    if (f < 3) continue;
                    (writes ? writing[on] : plain[on]).add(one.median());
                    (writes ? cpuWriting[on] : cpuPlain[on]).add(cpu);
                    (writes ? insnWriting[on] : insnPlain[on]).add(insn);
                }
            }
        }
        store->setWriterThread(true);
    }
    renderer.reset();
    std::filesystem::remove_all(dataDir);
    for (int on = 0; on < 2; ++on) {
        const std::string mode = on ? "on" : "off";
        const double median = plain[on].median();
        auto over = [median](double v) { return median > 0 ? v / median : 0.0; };
        state.counters[mode + "_median_frame_us"] = median;
        state.counters[mode + "_write_median_over_median"] = over(writing[on].median());
        state.counters[mode + "_write_p90_over_median"] = over(writing[on].percentile(0.9));
        state.counters[mode + "_write_max_over_median"] = over(writing[on].max());
        state.counters[mode + "_plain_p99_over_median"] = over(plain[on].percentile(0.99));
        const double cpuMedian = cpuPlain[on].median();
        auto overCpu = [cpuMedian](double v) { return cpuMedian > 0 ? v / cpuMedian : 0.0; };
        state.counters[mode + "_cpu_median_frame_us"] = cpuMedian;
        state.counters[mode + "_cpu_write_median_over_median"] = overCpu(cpuWriting[on].median());
        state.counters[mode + "_cpu_write_p90_over_median"] = overCpu(cpuWriting[on].percentile(0.9));
        state.counters[mode + "_cpu_write_max_over_median"] = overCpu(cpuWriting[on].max());
        state.counters[mode + "_cpu_plain_p99_over_median"] = overCpu(cpuPlain[on].percentile(0.99));
        state.counters[mode + "_cpu_sets_median_over_median"] = overCpu(cpuSets[on].median());
        state.counters[mode + "_cpu_sets_max_over_median"] = overCpu(cpuSets[on].max());
        if (!counter.available()) continue;
        const double insnMedian = insnPlain[on].median();
        auto overInsn = [insnMedian](double v) { return insnMedian > 0 ? v / insnMedian : 0.0; };
        state.counters[mode + "_insn_median_frame_k"] = insnMedian;
        state.counters[mode + "_insn_write_median_over_median"] = overInsn(insnWriting[on].median());
        state.counters[mode + "_insn_write_max_over_median"] = overInsn(insnWriting[on].max());
        state.counters[mode + "_insn_plain_max_over_median"] = overInsn(insnPlain[on].max());
    }
}
BENCHMARK(BM_FrameWritePair)->Iterations(3)->Unit(benchmark::kMillisecond);
