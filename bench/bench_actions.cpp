// The action manager's cost per frame: many nodes each running the nested shape the game
// uses (a speed around a repeat around a sequence of relative moves, like a carrier or a
// glow-worm), and the per-node tag lookup a coin's magnet check does every tick.
#include "engine/action/ActionManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Speed.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30;

vexa::Action* carrierShape(int i) {
    using namespace vexa;
    auto* leg = Sequence::create({EaseSineOut::create(MoveBy::create(1.0f + 0.01f * (i % 7), Vec2(120, 0))),
                                  CallFunc::create([] {}), MoveBy::create(1.0f, Vec2(-120, 0))});
    return Speed::create(RepeatForever::create(leg), 1.0f);
}

} // namespace

static void BM_ActionManagerFrame(benchmark::State& state) {
    vexa::ActionManager manager;
    std::vector<vexa::RefPtr<vexa::Node>> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        vexa::Node* n = vexa::Node::create();
        nodes.emplace_back(n);
        manager.addAction(carrierShape(i), n, false);
    }
    vexa::AutoreleasePool::getInstance().clear();
    for (auto _ : state)
        manager.update(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    manager.removeAllActions();
}
BENCHMARK(BM_ActionManagerFrame)->Arg(100)->Arg(1000);

static void BM_TagLookupEveryNodeEveryFrame(benchmark::State& state) {
    vexa::ActionManager manager;
    std::vector<vexa::RefPtr<vexa::Node>> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        vexa::Node* n = vexa::Node::create();
        nodes.emplace_back(n);
        vexa::Action* a = carrierShape(i);
        a->setTag(i % 2 ? 911 : 9011);
        manager.addAction(a, n, false);
    }
    vexa::AutoreleasePool::getInstance().clear();
    for (auto _ : state) {
        int found = 0;
        for (auto& n : nodes)
            found += manager.getActionByTag(911, n.get()) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    manager.removeAllActions();
}
BENCHMARK(BM_TagLookupEveryNodeEveryFrame)->Arg(100)->Arg(1000);
