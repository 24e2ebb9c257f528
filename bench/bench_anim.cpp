// Armatures and particles: the per-frame update of N shipped coin armatures playing their
// idle loop (the cost a map of coins adds to a tick), one frame of N coins drawn by a backend
// that only counts, the synchronous load of the coin file (read, parse, sheet, frames), and the
// update plus drawing of a sprint particle system.
#include "BenchSupport.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vexa;

const char* const kCoinFile = "mapSection/res/arm/coin.ExportJson";

// Runs one main loop pass before returning, so the director's work on the first frame stays out of
// the timings. The scene is returned as a plain pointer and must not be used after tearDown().
Scene* setUp() {
    FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    Director* d = Director::getInstance();
    benchsupport::setDesignView(d);
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop();
    return scene;
}

// Each benchmark here ends with this, so that the next setUp() starts with new singletons and
// reads nothing left over from the last run.
void tearDown() {
    ArmatureDataManager::destroyInstance();
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    FileUtils::destroyInstance();
    AutoreleasePool::getInstance().clear();
}

// Lays the coins on a grid of 12 columns and 20 rows, 50 apart. Coin 250 is in column 10 and row
// 20 % 20 = 0, so at (520, 20). Past 240 coins the grid starts over: coin 240 lies on coin 0, and
// a run of 400 has 160 coins on top of others.
std::vector<Armature*> coins(Scene* scene, int n) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kCoinFile);
    std::vector<Armature*> out;
    for (int i = 0; i < n; ++i) {
        Armature* a = Armature::create("coin");
        a->setPosition(20.0f + (i % 12) * 50.0f, 20.0f + (i / 12 % 20) * 50.0f);
        a->getBone("2")->changeDisplayWithIndex(i % 10);
        a->getAnimation()->playWithIndex(0);
        // Start frames run from 0 to 39 and repeat every 40 coins. The jump comes after
        // playWithIndex, since it moves within the animation chosen there.
        a->getAnimation()->gotoAndPlay(i % 40); // not all in step
        scene->addChild(a);
        out.push_back(a);
    }
    return out;
}

void BM_CoinArmatureUpdate(benchmark::State& state) {
    Scene* scene = setUp();
    std::vector<Armature*> all = coins(scene, static_cast<int>(state.range(0)));
    const float dt = 1.0f / 30.0f;
    // The armatures are updated directly, not through the director, so neither scheduling nor
    // drawing is in the figure.
    for (auto _ : state)
        for (Armature* a : all)
            a->update(dt);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    tearDown();
}
BENCHMARK(BM_CoinArmatureUpdate)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_CoinArmatureDraw(benchmark::State& state) {
    Scene* scene = setUp();
    // Nothing updates the coins after this, so every timed frame draws the same picture.
    coins(scene, static_cast<int>(state.range(0)));
    benchsupport::CountingRenderer renderer;
    for (auto _ : state)
        renderer.renderScene(scene);
    state.counters["draw_calls"] = renderer.getLastFrameStats().drawCalls;
    tearDown();
}
BENCHMARK(BM_CoinArmatureDraw)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_CoinFileLoad(benchmark::State& state) {
    setUp();
    // Dropping the armature data, the sprite frames and the textures after each load keeps the
    // next pass from finding them ready. The dropping is timed along with the load.
    for (auto _ : state) {
        ArmatureDataManager::getInstance()->addArmatureFileInfo(kCoinFile);
        ArmatureDataManager::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    tearDown();
}
BENCHMARK(BM_CoinFileLoad)->Unit(benchmark::kMillisecond);

void BM_SprintParticles(benchmark::State& state) {
    Scene* scene = setUp();
    ParticleSystem* p = ParticleSystem::create("effect/terrain_4_1.plist");
    p->setPosition(324, 540);
    scene->addChild(p);
    const float dt = 1.0f / 30.0f;
    // 60 steps of 1/30 s run the system for two simulated seconds before timing starts.
    for (int i = 0; i < 60; ++i)
        p->update(dt); // steady state
    benchsupport::CountingRenderer renderer;
    for (auto _ : state) {
        p->update(dt);
        renderer.renderScene(scene);
    }
    state.counters["particles"] = p->getParticleCount();
    tearDown();
}
BENCHMARK(BM_SprintParticles)->Unit(benchmark::kMicrosecond);

} // namespace
