// The cost of skeletons: one update (tracks, pose, bones) of the first role while it mixes and
// runs, a frame of many of them drawn offscreen, and loading a skeleton file and its atlas.
#include "BenchSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

vexa::Scene* startDirector() {
    vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    vexa::Director* d = vexa::Director::getInstance();
    benchsupport::setDesignView(d);
    vexa::Scene* scene = vexa::Scene::create();
    d->runWithScene(scene);
    d->mainLoop();
    return scene;
}

void stopDirector() {
    vexa::SpriteFrameCache::destroyInstance();
    vexa::Director::destroyInstance();
    vexa::FileUtils::destroyInstance();
}

vexa::SkeletonAnimation* role(vexa::Scene* scene) {
    vexa::SkeletonAnimation* s =
        vexa::SkeletonAnimation::createWithJsonFile("player/role_1.json", "player/role_1.atlas");
    if (s) {
        s->setSkin("skin_1");
        s->setMix("move", "spurt", 0.3f);
        s->setMix("spurt", "move", 0.3f);
        scene->addChild(s);
    }
    return s;
}

} // namespace

static void BM_SkeletonUpdate(benchmark::State& state) {
    vexa::Scene* scene = startDirector();
    vexa::SkeletonAnimation* s = role(scene);
    if (!s) {
        state.SkipWithError("player/role_1.json does not load");
        stopDirector();
        return;
    }
    s->setAnimation(0, "move", true);
    int frame = 0;
    for (auto _ : state) {
        // Switch now and then so that a mix is running about half the time.
        if (++frame % 18 == 0) s->setAnimation(0, frame % 36 ? "spurt" : "move", true);
        s->update(1.0f / 30);
    }
    benchmark::DoNotOptimize(s->findBone("head")->getWorldX());
    stopDirector();
}
BENCHMARK(BM_SkeletonUpdate)->Unit(benchmark::kMicrosecond);

static void BM_FrameOfSkeletonsDrawnOffscreen(benchmark::State& state) {
    vexa::Scene* scene = startDirector();
    std::unique_ptr<vexa::OffscreenRenderer> renderer = vexa::OffscreenRenderer::create(648, 1080);
    vexa::Director::getInstance()->setRenderer(renderer.get());
    for (int i = 0; i < state.range(0); ++i)
        if (vexa::SkeletonAnimation* s = role(scene)) {
            s->setPosition(40.0f + (i % 8) * 80.0f, 60.0f + (i / 8) * 120.0f);
            s->setAnimation(0, i % 2 ? "move" : "Duration", true);
        }
    for (auto _ : state)
        vexa::Director::getInstance()->mainLoop();
    vexa::Director::getInstance()->setRenderer(nullptr);
    stopDirector();
}
BENCHMARK(BM_FrameOfSkeletonsDrawnOffscreen)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

static void BM_SkeletonLoad(benchmark::State& state) {
    startDirector();
    for (auto _ : state) {
        // Nothing holds the data between rounds, so every round reads and parses the files.
        std::shared_ptr<const vexa::SkeletonData> d =
            vexa::SkeletonData::loadFromFiles("player/role_1.json", "player/role_1.atlas", 1.0f, nullptr);
        benchmark::DoNotOptimize(d.get());
    }
    stopDirector();
}
BENCHMARK(BM_SkeletonLoad)->Unit(benchmark::kMicrosecond);
