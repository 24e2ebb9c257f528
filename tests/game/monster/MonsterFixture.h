#pragma once
// MonsterFixture: a running world (story or endless) whose player is the shipped role 1 with a
// recording state standing in for the movement states: every player event name the monsters'
// events become ("playerHurt", "blockBounce") is journalled, so a test sees what reached the
// player through its event table. Helpers build monster nodes in code as their layouts would
// (the shipped skeletons under res/), place them with pedals in a section of a layer, move the
// player onto them and give the player the all-purpose item's circle.

#include "game/monster/CMonster.h"
#include "game/monster/CMonsterMgr.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/states/CPlayerState.h"
#include "game/world/CGameWorldMgr.h"
#include "support/GameWorldFixture.h"

#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace monstertest {

using namespace gametest;

/** Stands in for a movement state: takes every player event and journals its name. */
class Recorder : public CPlayerState {
public:
    explicit Recorder(std::vector<std::string>* names) : names(names) {}
    PLAYER_STATE getStateType() const override { return PS_JUMP; }
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA) override {
        // The world's own "start" (a second after it starts) and the fall-out rule's "dead" (the
        // player is parked below the view) are no monster's.
        if (names && name != "start" && name != "dead") names->push_back(name);
        return true;
    }
    std::vector<std::string>* names; // not owned
};

class MonsterFixture : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        // Block layouts with armatures (the once pedal) load as the game loads them.
        vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
        useWorld(false);
    }
    void TearDown() override {
        if (world) world->end();
        world.reset();
        GameWorldFixture::TearDown();
    }
    /** A fresh started world with layers (story or endless), in the scene; the player is
     *  parked far below, out of every monster's reach and sensor, in a recording state. */
    void useWorld(bool endless, int layers = 1) {
        if (world) {
            world->end();
            world->getRootNode()->removeFromParent();
        }
        names.clear();
        world.reset(endless ? EndlessTypeWorld::make(levelDesc(layers))
                            : CGameWorldMgr::getInstance()->newGameWorldWithDesc(levelDesc(layers)));
        ASSERT_TRUE(world);
        scene->addChild(world->getRootNode());
        world->start();
        player = world->getPlayer();
        ASSERT_NE(player, nullptr);
        CPlayerStateSys* sys = player->getStateSys();
        ASSERT_NE(sys, nullptr);
        sys->installStateForTest(std::make_unique<Recorder>(&names));
        ASSERT_NE(sys->changeState(PS_JUMP, "test", USER_EVENTDATA()), nullptr);
        park();
    }
    void park() { playerAt(Vec2(324, -800)); }

    /** A shipped block layout ("mapSection/block/pedal_plain.csb") placed at pos. */
    static vexa::Node* shipped(const std::string& layout, const Vec2& pos) {
        vexa::Node* n = vexa::ui::LayoutReader::getInstance()->createNode(layout);
        EXPECT_NE(n, nullptr) << layout;
        if (n) n->setPosition(pos);
        return n;
    }
    /** The shipped plain pedal (180 x 34, its top at y + 17) centred at pos. */
    static vexa::Node* pedalAt(const Vec2& pos) { return shipped("mapSection/block/pedal_plain.csb", pos); }
    /** A monster node of keyword at pos (its feet), with parameters. */
    static vexa::Node* monsterNode(const std::string& keyword, const Vec2& pos,
                                   const std::string& params = "") {
        vexa::Node* n = blockNode(keyword, params);
        n->setPosition(pos);
        return n;
    }
    /** A cabrite node with its perception box. */
    static vexa::Node* cabriteNode(const Vec2& pos, const vexa::Size& sensor = vexa::Size(420, 300)) {
        vexa::Node* n = monsterNode("monsterMechanicalCabrite", pos);
        vexa::Node* p = vexa::Node::create();
        p->setName("pnl_perception");
        p->setContentSize(sensor);
        n->addChild(p);
        return n;
    }
    /** A glow-worm node with named waypoint children at points of its own space. */
    static vexa::Node* glowwormNode(const Vec2& pos,
                                    const std::vector<std::pair<std::string, Vec2>>& waypoints,
                                    const std::string& params = "") {
        vexa::Node* n = monsterNode("monsterGlowworm", pos, params);
        for (const auto& [name, at] : waypoints) {
            vexa::Node* w = vexa::Node::create();
            w->setName(name);
            w->setPosition(at);
            n->addChild(w);
        }
        return n;
    }
    /** A section of layer layerNo holding nodes, attached. */
    CMapSection* place(const std::vector<vexa::Node*>& nodes, int layerNo = 1) {
        CMapLayer* layer = world->getMapLayer(layerNo);
        CMapSection* s = stackSection(layer, sectionNode(1080, nodes));
        layer->getSectionRoot()->addChild(s->getRenderNode());
        return s;
    }
    /** The monster of section drawn by node. */
    template <class T>
    static T* monsterOf(CMapSection* s, const vexa::Node* node) {
        for (CMonster* m : s->getMonsters())
            if (m->getRenderNode() == node) return dynamic_cast<T*>(m);
        return nullptr;
    }
    /** Steps until pred holds, at most frames frames; whether it held. */
    template <class P>
    bool stepUntil(P pred, int frames = 90) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }

    vexa::Node* playerNode() const { return player->getRenderNode(); }
    void playerAt(const Vec2& p) {
        playerNode()->stopAllActions();
        playerNode()->setPosition(p);
    }
    /** The player moves by perFrame each frame from now on. */
    void movePlayer(const Vec2& perFrame) {
        playerNode()->stopAllActions();
        playerNode()->runAction(StepMove::create(perFrame));
    }
    /** The all-purpose item's circle on the player's body (what the item puts there), except
     *  that it does not push: the real one shoves a monster out of its reach, which would part
     *  them before the player's own body arrives. */
    vexa::PhysicsShape* addCircle(float radius = 200.0f) {
        vexa::PhysicsShapeCircle* c = vexa::PhysicsShapeCircle::create(radius);
        c->setTag(CMonster::kAllPurposeCircleTag);
        c->setCategoryBitmask(PHY_CATEGORY_ALL_PURPOSE);
        c->setCollisionBitmask(0);
        c->setContactTestBitmask(PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER);
        return player->getPhyBody()->addShape(c);
    }
    void removeCircle(vexa::PhysicsShape* c) { player->getPhyBody()->removeShape(c); }
    /** Times the player heard name. */
    int heard(const std::string& name) const {
        int n = 0;
        for (const std::string& s : names)
            n += s == name;
        return n;
    }
    /** Posts the time freeze (open or not) on the bus. */
    static void freeze(bool open) {
        CEventMgr::getInstance()->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, UEV_GAME_TIME_FREEZE,
                           Value(ValueMap{{"open", Value(open)}, {"objectType", Value(64)}})));
    }

    vexa::RefPtr<CGameWorld> world;
    CPlayer* player = nullptr;
    std::vector<std::string> names; // player event names heard, in order
};

} // namespace monstertest
