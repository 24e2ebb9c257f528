#pragma once
// GameWorldFixture: the real director with a 648 x 1080 view running a physics scene, plus
// the game's singletons torn down after each test. Helpers build block and section nodes in
// code (as the layout loader would), small level descriptions, and a probe object that
// records the block events it receives and answers landing requests. The content root is the
// shipped res/ with its role table, so a world's player is the real role 1.

#include "game/app/CEventMgr.h"
#include "game/app/CPlayerConData.h"
#include "game/app/CResourceCipher.h"
#include "game/app/CSingletonMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CMapLayer.h"
#include "game/map/CMapSection.h"
#include "game/map/NodeCustomProperty.h"
#include "game/player/CPlayer.h"
#include "game/world/CGameObject_haveRender.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"
#include "game/world/IGameObject_havePhy.h"
#include "game/world/PhysicsCategory.h"

#include "engine/action/Action.h"
#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/LayoutReader.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/StepMove.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace gametest {

using vexa::Value;
using vexa::ValueMap;
using vexa::ValueVector;
using vexa::Vec2;

/** A world object with a body that records the direct events it receives. */
class Probe : public CGameObject_haveRender, public IGameObject_havePhy {
public:
    /** An autoreleased probe whose node carries body (may be null). */
    static Probe* create(vexa::PhysicsBody* body, GAME_OBJECT_TYPE type = OT_MONSTER) {
        auto* p = new (std::nothrow) Probe();
        vexa::Node* n = vexa::Node::create();
        p->setRenderNode(n);
        p->type = type;
        if (body) p->initPhy(n, body, 0);
        p->autorelease();
        return p;
    }
    GAME_OBJECT_TYPE getObjectType() const override { return type; }
    bool onUserEvent(USER_EVENTDATA e) override {
        codes.push_back(e.getEventCodeInt());
        senders.push_back(e.getSender());
        return e.getEventCodeInt() == 2001 ? acceptLanding : false;
    }
    bool onPhyContactBegin(vexa::PhysicsContact& c) override {
        ++begins;
        if (onBegin) onBegin(c);
        return beginResult;
    }
    void onPhyContactSeperate(vexa::PhysicsContact&) override { ++separates; }
    int count(int code) const {
        int n = 0;
        for (int c : codes)
            n += c == code;
        return n;
    }

    GAME_OBJECT_TYPE type = OT_MONSTER;
    bool acceptLanding = true;
    bool beginResult = true;
    int begins = 0;
    int separates = 0;
    std::function<void(vexa::PhysicsContact&)> onBegin;
    std::vector<int> codes;
    std::vector<CGameWorldObject*> senders;
};

using testsupport::StepMove;

/** A body like the player's: dynamic without gravity (it follows its node), category 2. */
inline vexa::PhysicsBody* playerLikeBody(float w = 60.0f, float h = 95.0f) {
    vexa::PhysicsBody* b = vexa::PhysicsBody::createBox(vexa::Size(w, h), vexa::PhysicsMaterial(0, 0, 0));
    b->setRotationEnable(false);
    b->setGravityEnable(false);
    b->setCategoryBitmask(PHY_CATEGORY_PLAYER);
    b->setContactTestBitmask(PHY_CATEGORY_MAP | PHY_CATEGORY_MONSTER);
    b->setGroup(1);
    return b;
}

/** A node whose "root" child carries keyword as its custom property text. */
inline vexa::Node* blockNode(const std::string& keyword, const std::string& params = "") {
    vexa::Node* n = vexa::Node::create();
    vexa::Node* root = vexa::Node::create();
    root->setName("root");
    setCustomProperty(root, keyword);
    n->addChild(root);
    if (!params.empty()) setCustomProperty(n, params);
    return n;
}

/** A plain pedal node at pos: a w x 34 top box centred on the node, 10 px edge boxes. */
inline vexa::Node* pedalNode(const Vec2& pos = Vec2::ZERO, float w = 180.0f) {
    vexa::Node* n = blockNode("pedal");
    n->setPosition(pos);
    auto child = [n](const char* name, const vexa::Size& size, const Vec2& at) {
        vexa::Node* c = vexa::Node::create();
        c->setName(name);
        c->setContentSize(size);
        c->setAnchorPoint(Vec2(0.5f, 0.5f));
        c->setPosition(at);
        n->addChild(c);
    };
    child("Size_phy", vexa::Size(w, 34.0f), Vec2::ZERO);
    child("leftEdge", vexa::Size(10.0f, 30.0f), Vec2(-w / 2.0f - 5.0f, -2.0f));
    child("rightEdge", vexa::Size(10.0f, 30.0f), Vec2(w / 2.0f + 5.0f, -2.0f));
    return n;
}

/** A section node of size (648, height) with the given children. */
inline vexa::Node* sectionNode(float height, const std::vector<vexa::Node*>& children = {}) {
    vexa::Node* n = vexa::Node::create();
    n->setContentSize(vexa::Size(648.0f, height));
    for (vexa::Node* c : children)
        n->addChild(c);
    return n;
}

/** A level description of layers with no sections (sections are added in code). */
inline ValueMap levelDesc(int layers = 1, float height = 20000.0f) {
    ValueVector mapData;
    for (int i = 0; i < layers; ++i)
        mapData.push_back(Value(ValueMap{{"sectionArr", Value(ValueVector{})}}));
    return ValueMap{
        {"levelName", Value("1-1")},
        {"mapSize", Value(ValueMap{{"mWidth", Value(648.0f)}, {"mHeight", Value(height)}})},
        {"mapData", Value(mapData)},
        {"isBeginGround", Value(false)},
    };
}

/** A story world that answers as the endless world: the rules that differ for endless runs
 *  (removals, revives, power, the player's states) ask only type(). */
class EndlessTypeWorld : public CGameWorld {
public:
    static EndlessTypeWorld* make(const ValueMap& desc) {
        auto* w = new EndlessTypeWorld();
        if (!w->init(desc)) {
            w->release();
            return nullptr;
        }
        w->autorelease();
        return w;
    }
    int type() const override { return 2; }
};

class GameWorldFixture : public testsupport::EngineFixture {
protected:
    vexa::Scene* makeScene() override { return vexa::Scene::createWithPhysics(); }
    /** The record the world reads (the selected role, the power a run takes) lives in memory
     *  for one test; the role table is the shipped one, so every world makes its player from
     *  the selected role's record and skeleton in res/. */
    void SetUp() override {
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        EngineFixture::SetUp();
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        CResourceCipher::installBuildKeys();
        CPlayerConData::getInstance()->init();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        vexa::ui::LayoutReader::destroyInstance();
        vexa::FileUtils::destroyInstance(); // tests that read res/ set its root
    }

    /** A copy of the shipped role 1's record playing another role type (the copy must outlive
     *  the player made from it). */
    static PLAYER_CONFIGDATA roleRecord(int type) {
        PLAYER_CONFIGDATA r;
        if (const PLAYER_CONFIGDATA* one = CPlayerConData::getInstance()->getPlayerCon(1)) r = *one;
        r.playerType = type;
        return r;
    }
    /** A world from desc, its root added to the running scene. */
    CGameWorld* makeWorld(const ValueMap& desc) {
        CGameWorld* w = CGameWorldMgr::getInstance()->newGameWorldWithDesc(desc);
        if (w) scene->addChild(w->getRootNode());
        return w;
    }
    /** Cancels the started world's delayed "start" to its player, which stays at init: for
     *  tests that move the player themselves (the start countdown would hold it on the
     *  ground under gravity, and its jumps and falls would move it). */
    static void holdPlayerStart(CGameWorld* w) {
        if (w) w->cancelPlayerStart();
    }
    /** Adds a code-built section on top of layer's stack. */
    static CMapSection* stackSection(CMapLayer* layer, vexa::Node* node) {
        CMapSection* s = CMapSection::createWithNode(node);
        layer->addSectionToBack(s);
        s->initMap();
        return s;
    }
    /** Records every bus event of class UEC_GAME as (code, data as int). */
    void listenGame() {
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            events.emplace_back(e.getEventCodeInt(), e.getEventData().asInt());
            return false;
        });
    }
    int seen(int code) const {
        int n = 0;
        for (auto& [c, d] : events)
            n += c == code;
        return n;
    }

    std::vector<std::pair<int, int>> events;
};

} // namespace gametest
