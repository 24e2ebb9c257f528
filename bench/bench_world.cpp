// The world tick of a story level: 3 map layers holding N sections between them (each 1080 px
// high with 5 plain pedals and a group of 2), the player climbing 10 px a frame and the view
// scrolling after it. One iteration is one frame of the director: the layers' attach walks,
// the world tick (player, scrolling, the attached sections' blocks, removals, verdict) and the
// physics step of the attached band. Arg: N, to show how the cost grows with the level's length.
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
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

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

Node* section(int index) {
    Node* s = Node::create();
    s->setContentSize(vexa::Size(648, 1080));
    for (int i = 0; i < 5; ++i)
        s->addChild(
            pedal(Vec2(120.0f + static_cast<float>((i * 211 + index * 97) % 400), 100.0f + 190.0f * i)));
    Node* group = keyed("blockContainer");
    group->setPosition(Vec2(200, 1000));
    group->addChild(pedal(Vec2(0, 0)));
    group->addChild(pedal(Vec2(250, 0)));
    s->addChild(group);
    return s;
}

struct LevelWorld {
    vexa::Director* director = nullptr;
    CGameWorld* world = nullptr;
    float top = 0.0f; // the highest stack of the three layers

    explicit LevelWorld(int sections) {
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
            CMapSection* s = CMapSection::createWithNode(section(i));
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

} // namespace
