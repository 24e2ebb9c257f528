// The cost of one frame of a scene with many scheduled nodes, and of space conversions in a
// deep tree (sections inside layers inside the world root, blocks inside sections).
#include "BenchSupport.h"

#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

// The one main loop pass here takes the first frame's work out of the timed loops.
vexa::Scene* startDirector() {
    vexa::Director* d = vexa::Director::getInstance();
    benchsupport::setDesignView(d);
    vexa::Scene* scene = vexa::Scene::create();
    d->runWithScene(scene);
    d->mainLoop();
    return scene;
}

} // namespace

static void BM_FrameWithScheduledNodes(benchmark::State& state) {
    vexa::Scene* scene = startDirector();
    long counter = 0;
    // Odd nodes tick every frame and even ones every half second, so 5000 nodes make 2500 of each.
    // The z orders 0 to 6 repeat, which leaves many siblings with equal order. The callbacks hold
    // counter by reference, so they must not run once this function has returned.
    for (int i = 0; i < state.range(0); ++i) {
        vexa::Node* n = vexa::Node::create();
        scene->addChild(n, i % 7);
        if (i % 2)
            n->schedule([&counter](float) { ++counter; }, "tick");
        else
            n->schedule([&counter](float) { counter += 2; }, 0.5f, "half");
    }
    for (auto _ : state)
        vexa::Director::getInstance()->mainLoop();
    benchmark::DoNotOptimize(counter);
    vexa::Director::destroyInstance();
}
BENCHMARK(BM_FrameWithScheduledNodes)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_ConvertToWorldSpaceDeepTree(benchmark::State& state) {
    vexa::Scene* scene = startDirector();
    vexa::Node* parent = scene;
    // Builds a single chain, each node the child of the one before, and leaves parent at the
    // deepest. The rotations alternate between -5 and 5 degrees, so they cancel over an even depth
    // while every level still has a transform of its own to apply.
    for (int depth = 0; depth < state.range(0); ++depth) {
        vexa::Node* n = vexa::Node::create();
        n->setPosition(3.0f, 7.0f);
        n->setRotation(depth % 2 ? 5.0f : -5.0f);
        parent->addChild(n);
        parent = n;
    }
    vexa::Vec2 sum;
    for (auto _ : state)
        sum += parent->convertToWorldSpace(vexa::Vec2(1, 1));
    benchmark::DoNotOptimize(sum);
    vexa::Director::destroyInstance();
}
BENCHMARK(BM_ConvertToWorldSpaceDeepTree)->Arg(8)->Arg(32);
