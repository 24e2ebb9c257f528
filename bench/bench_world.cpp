// The world tick of a story level: 3 map layers holding N sections between them (each 1080 px
// high with 5 plain pedals and a group of 2), the player climbing 10 px a frame and the view
// scrolling after it. One iteration is one frame of the director: the layers' attach walks,
// the world tick (player, scrolling, the attached sections' blocks, removals, verdict) and the
// physics step of the attached band. Arg: N, to show how the cost grows with the level's length.
//
// BM_WorldStepPair plays the 40-section level with the sections' platforms once and twice over
// (the second set beside the player's way up), the incremental sync switched on and off in
// alternating blocks of frames, and prints the medians
// of the frame (tick) and of its physics step with their ratios: what doubling the platforms costs
// the step (step_on_2x_over_1x, goal <= 1.15), what the incremental sync saves
// (step_on_over_off_1x, goal <= 0.5) and the tick against its bare step (tick_over_step_*).

#include "game/app/CPlayerConData.h"
#include "game/app/CResourceCipher.h"
#include "game/app/CSingletonMgr.h"
#include "game/map/CMapLayer.h"
#include "game/map/CMapSection.h"
#include "game/map/NodeCustomProperty.h"
#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "BenchSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using vexa::Node;
using vexa::Value;
using vexa::ValueMap;
using vexa::ValueVector;
using vexa::Vec2;

Node* child(Node* parent, const char* name, const vexa::Size& size, const Vec2& at) {
    Node* c = Node::create();
    c->setName(name);
    c->setContentSize(size);
    c->setAnchorPoint(Vec2(0.5f, 0.5f));
    c->setPosition(at);
    parent->addChild(c);
    return c;
}

Node* keyed(const char* keyword) {
    Node* n = Node::create();
    Node* root = Node::create();
    root->setName("root");
    setCustomProperty(root, keyword);
    n->addChild(root);
    return n;
}

Node* pedal(const Vec2& at) {
    Node* n = keyed("pedal");
    n->setPosition(at);
    child(n, "Size_phy", vexa::Size(180, 34), Vec2::ZERO);
    child(n, "leftEdge", vexa::Size(10, 30), Vec2(-95, -2));
    child(n, "rightEdge", vexa::Size(10, 30), Vec2(95, -2));
    return n;
}

/** A section of 5 plain pedals and a group of 2 in the column the player climbs; scale 2 adds
 *  as many again beside that column (twice the static platforms, the same ones met on the way). */
Node* section(int index, int scale) {
    Node* s = Node::create();
    s->setContentSize(vexa::Size(648, 1080));
    for (int i = 0; i < 5; ++i) {
        const float y = 100.0f + 190.0f * static_cast<float>(i);
        s->addChild(pedal(Vec2(120.0f + static_cast<float>((i * 211 + index * 97) % 400), y)));
        if (scale > 1) s->addChild(pedal(Vec2(i % 2 ? 90.0f : 558.0f, y + 95.0f)));
    }
    Node* group = keyed("blockContainer");
    group->setPosition(Vec2(200, 1000));
    group->addChild(pedal(Vec2(0, 0)));
    group->addChild(pedal(Vec2(250, 0)));
    s->addChild(group);
    if (scale > 1) {
        Node* beside = keyed("blockContainer");
        beside->setPosition(Vec2(90, 900));
        beside->addChild(pedal(Vec2(0, 0)));
        beside->addChild(pedal(Vec2(468, 0)));
        s->addChild(beside);
    }
    return s;
}

struct LevelWorld {
    vexa::Director* director = nullptr;
    CGameWorld* world = nullptr;
    float top = 0.0f; // the highest stack of the three layers

    explicit LevelWorld(int sections, int scale = 1) {
        // The record the world reads and the run's power charge stay in memory.
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        director = vexa::Director::getInstance();
        benchsupport::setDesignView(director);
        vexa::Scene* scene = vexa::Scene::createWithPhysics();
        director->runWithScene(scene);
        director->mainLoop();
        // The player is the shipped role 1.
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        CResourceCipher::installBuildKeys();
        CPlayerConData::getInstance()->init();

        ValueVector layers(3, Value(ValueMap{{"sectionArr", Value(ValueVector{})}}));
        const float height = 1080.0f * static_cast<float>((sections + 2) / 3);
        world = CGameWorldMgr::getInstance()->newGameWorldWithDesc(ValueMap{
            {"levelName", Value("1-1")},
            {"mapSize", Value(ValueMap{{"mWidth", Value(648.0f)}, {"mHeight", Value(height)}})},
            {"mapData", Value(layers)},
            {"isBeginGround", Value(false)},
        });
        for (int i = 0; i < sections; ++i) {
            CMapLayer* layer = world->getMapLayer(1 + i % 3);
            CMapSection* s = CMapSection::createWithNode(section(i, scale));
            layer->addSectionToBack(s);
            s->initMap();
            top = std::max(top, layer->getStackTop());
        }
        scene->addChild(world->getRootNode());
        world->start();
        world->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
        director->mainLoop();
    }
    ~LevelWorld() {
        vexa::Director::destroyInstance();
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        vexa::AutoreleasePool::getInstance().clear();
        vexa::FileUtils::destroyInstance();
    }

    /** The player climbs; at the top of the level it starts again at the bottom. */
    void climb() {
        Node* p = world->getPlayer()->getRenderNode();
        float y = p->getPositionY() + 10.0f;
        if (y > top) {
            y = 100.0f;
            world->getRootNode()->setPositionY(0.0f);
        }
        p->setPositionY(y);
    }
};

void BM_WorldTick(benchmark::State& state) {
    LevelWorld w(static_cast<int>(state.range(0)));
    long attached = 0, frames = 0;
    for (auto _ : state) {
        w.climb();
        w.director->mainLoop();
        ++frames;
        for (auto& [no, layer] : w.world->getMapLayers())
            for (CMapSection* s : layer->getSections())
                attached += s->getRenderNode()->getParent() != nullptr;
    }
    state.counters["attached_sections"] =
        benchmark::Counter(static_cast<double>(attached) / static_cast<double>(frames));
}
BENCHMARK(BM_WorldTick)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMicrosecond);

// One iteration: for 1x and 2x platforms, a level of N sections played for blocks of 32 frames,
// the incremental sync on and off by turns (the first 2 frames after a switch are left out).
void BM_WorldStepPair(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    benchsupport::Samples tick[2][2], step[2][2]; // [scale - 1][incremental]
    for (auto _ : state) {
        for (int scale = 1; scale <= 2; ++scale) {
            LevelWorld w(sections, scale);
            vexa::PhysicsWorld* physics = w.director->getRunningScene()->getPhysicsWorld();
            std::chrono::steady_clock::time_point stepStart;
            double stepUs = 0.0;
            w.director->setStepObserver([&](int which, bool before) {
                if (which != 6) return;
                auto now = std::chrono::steady_clock::now();
                if (before)
                    stepStart = now;
                else
                    stepUs = std::chrono::duration<double, std::micro>(now - stepStart).count();
            });
            for (int block = 0; block < 8; ++block) {
                const int on = block % 2 == 0 ? 1 : 0;
                physics->setIncrementalSync(on != 0);
                for (int f = 0; f < 32; ++f) {
                    w.climb();
                    benchsupport::Samples frame;
                    frame.time([&] { w.director->mainLoop(); });
                    if (f < 2) continue;
                    tick[scale - 1][on].add(frame.median());
                    step[scale - 1][on].add(stepUs);
                }
            }
            w.director->setStepObserver(nullptr);
        }
    }
    state.counters["tick_on_1x_us"] = tick[0][1].median();
    state.counters["step_on_1x_us"] = step[0][1].median();
    state.counters["step_off_1x_us"] = step[0][0].median();
    state.counters["step_on_2x_us"] = step[1][1].median();
    state.counters["step_off_2x_us"] = step[1][0].median();
    state.counters["step_on_2x_over_1x"] = benchsupport::ratio(step[1][1], step[0][1]);
    state.counters["step_off_2x_over_1x"] = benchsupport::ratio(step[1][0], step[0][0]);
    state.counters["step_on_over_off_1x"] = benchsupport::ratio(step[0][1], step[0][0]);
    state.counters["step_on_over_off_2x"] = benchsupport::ratio(step[1][1], step[1][0]);
    state.counters["tick_over_step_on_1x"] = benchsupport::ratio(tick[0][1], step[0][1]);
    state.counters["tick_over_step_off_1x"] = benchsupport::ratio(tick[0][0], step[0][0]);
}
BENCHMARK(BM_WorldStepPair)->Arg(40)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
