// One physics step of a section-sized world: static pedals (a top and two edge boxes each), coins,
// walkers under gravity standing on pedals and the player moved by code, the root scrolling every
// frame as the world's view follows the player. Arg: the number of pedals.
//
// BM_PhysicsStepPair steps four such worlds in turn, N and 2N pedals with the incremental sync on
// and off, and prints the medians and their ratios: what doubling the static platforms costs
// (on_2x_over_1x, goal <= 1.15) and what the incremental sync saves (on_over_off_1x).
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Random.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using vexa::Node;
using vexa::PhysicsBody;
using vexa::Size;
using vexa::Vec2;

struct SectionWorld {
    vexa::Scene* scene = nullptr;
    vexa::PhysicsWorld* world = nullptr;
    Node* root = nullptr;
    Node* player = nullptr;
    long contacts = 0;

    /** A world of its own scene, which is on the stage without the director running it (so
     *  that several can be stepped in turn); the director must outlive it. */
    SectionWorld(int pedals, bool incremental) {
        vexa::Director* d = vexa::Director::getInstance();
        scene = vexa::Scene::createWithPhysics();
        scene->retain();
        world = scene->getPhysicsWorld();
        world->setGravity(Vec2(0, -520));
        world->setIncrementalSync(incremental);
        root = Node::create();
        scene->addChild(root);
        scene->onEnter();
        auto* l = vexa::EventListenerPhysicsContact::create();
        l->onContactBegin = [this](vexa::PhysicsContact&) {
            ++contacts;
            return true;
        };
        l->onContactSeparate = [this](vexa::PhysicsContact&) { ++contacts; };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, root);

        vexa::Random rnd(7);
        std::vector<Vec2> tops;
        for (int i = 0; i < pedals; ++i) {
            Vec2 at(static_cast<float>(rnd.randomReal(60, 588)), 40.0f + 30.0f * i);
            tops.push_back(at);
            PhysicsBody* b = PhysicsBody::create();
            b->setDynamic(false);
            auto* top =
                vexa::PhysicsShapeBox::create(Size(110, 14), vexa::PhysicsMaterial(0, 0, 1), Vec2(0, 5));
            top->setTag(10);
            top->setCollisionBitmask(6);
            top->setContactTestBitmask(6);
            b->addShape(top);
            for (float side : {-1.0f, 1.0f}) {
                auto* edge = vexa::PhysicsShapeBox::create(Size(8, 10), vexa::PhysicsMaterial(0, 0, 1),
                                                           Vec2(side * 58, 0));
                edge->setTag(side < 0 ? 20 : 30);
                edge->setCollisionBitmask(0);
                edge->setContactTestBitmask(4);
                b->addShape(edge);
            }
            b->setCategoryBitmask(1);
            b->setGroup(1);
            place(b, at);
        }
        for (int i = 0; i < 30; ++i) {
            PhysicsBody* coin = PhysicsBody::createBox(Size(30, 30), vexa::PhysicsMaterial(0, 0, 0));
            coin->setDynamic(false);
            coin->setCategoryBitmask(1);
            coin->setCollisionBitmask(0);
            coin->setContactTestBitmask(2);
            coin->setGroup(1);
            place(coin, tops[(i * 7) % tops.size()] + Vec2(0, 45));
        }
        for (int i = 0; i < 5; ++i) {
            PhysicsBody* walker = PhysicsBody::createBox(Size(40, 50), vexa::PhysicsMaterial(0, 0, 1));
            walker->setRotationEnable(false);
            walker->setCategoryBitmask(4);
            walker->setContactTestBitmask(11);
            walker->setGroup(1);
            place(walker, tops[(i * 37 + 3) % tops.size()] + Vec2(0, 40));
        }
        PhysicsBody* body = PhysicsBody::createBox(Size(60, 95), vexa::PhysicsMaterial(0, 0, 0), Vec2(0, 20));
        body->setRotationEnable(false);
        body->setGravityEnable(false);
        body->setCategoryBitmask(2);
        body->setContactTestBitmask(5);
        body->setGroup(1);
        player = place(body, Vec2(324, 100));
        // Let the walkers settle on their pedals.
        for (int i = 0; i < 30; ++i)
            world->step(1.0f / 30);
    }
    ~SectionWorld() {
        scene->onExit();
        scene->release();
    }
    SectionWorld(const SectionWorld&) = delete;
    SectionWorld& operator=(const SectionWorld&) = delete;

    Node* place(PhysicsBody* b, const Vec2& at) {
        Node* n = Node::create();
        n->setPosition(at);
        n->setPhysicsBody(b);
        root->addChild(n);
        return n;
    }

    /** What a frame does before the physics step: the player climbs and sways, the view follows. */
    void frame(int i) {
        float t = static_cast<float>(i) / 30.0f;
        player->setPosition(Vec2(324 + 200 * std::sin(t), 100 + std::fmod(t * 300.0f, 5000.0f)));
        root->setPositionY(-std::max(0.0f, player->getPositionY() - 540.0f));
    }
};

/** The director of the worlds of one benchmark, destroyed after them. */
struct DirectorScope {
    DirectorScope() { vexa::Director::getInstance(); }
    ~DirectorScope() { vexa::Director::destroyInstance(); }
};

void BM_PhysicsSectionStep(benchmark::State& state) {
    DirectorScope director;
    SectionWorld w(static_cast<int>(state.range(0)), true);
    int i = 0;
    for (auto _ : state) {
        w.frame(i++);
        w.world->step(1.0f / 30);
    }
    state.counters["contacts_per_step"] = benchmark::Counter(static_cast<double>(w.contacts) / i);
}
BENCHMARK(BM_PhysicsSectionStep)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// The same world while nothing but the simulated walkers moves (a paused view).
void BM_PhysicsSectionStepStill(benchmark::State& state) {
    DirectorScope director;
    SectionWorld w(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        w.world->step(1.0f / 30);
}
BENCHMARK(BM_PhysicsSectionStepStill)->Arg(200)->Unit(benchmark::kMicrosecond);

// N and 2N pedals, incremental sync on and off, stepped in turn (one iteration steps all four).
void BM_PhysicsStepPair(benchmark::State& state) {
    DirectorScope director;
    const int n = static_cast<int>(state.range(0));
    SectionWorld on1(n, true), on2(2 * n, true), off1(n, false), off2(2 * n, false);
    SectionWorld* worlds[4] = {&on1, &on2, &off1, &off2};
    benchsupport::Samples samples[4];
    int i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            worlds[k]->frame(i);
            samples[k].time([&] { worlds[k]->world->step(1.0f / 30); });
        }
        ++i;
    }
    state.counters["on_1x_us"] = samples[0].median();
    state.counters["on_2x_us"] = samples[1].median();
    state.counters["off_1x_us"] = samples[2].median();
    state.counters["off_2x_us"] = samples[3].median();
    state.counters["on_2x_over_1x"] = benchsupport::ratio(samples[1], samples[0]);
    state.counters["off_2x_over_1x"] = benchsupport::ratio(samples[3], samples[2]);
    state.counters["on_over_off_1x"] = benchsupport::ratio(samples[0], samples[2]);
    state.counters["looked_per_step"] = on1.world->getLastSyncStats().bodiesLooked;
}
BENCHMARK(BM_PhysicsStepPair)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
