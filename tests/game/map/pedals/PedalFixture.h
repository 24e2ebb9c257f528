#pragma once
// PedalFixture: a running story (or endless) world with small test armatures for the pedal
// kinds, written to a temporary content root, and helpers that build each kind's block node in
// code the way its layout would, place it in a section of layer 1 and move probes onto it.
// The armatures have no pictures; their movements have short, known lengths (frames at 30 a
// second, so one fixed step is one frame).

#include "game/map/CBaseMapBlock.h"
#include "support/GameWorldFixture.h"
#include "support/TestSupport.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"

#include <gtest/gtest.h>

#include <string>

namespace pedaltest {

using namespace gametest;

// "terrain_5" and "cracked": once pedals (state_1 loops, state_2 lasts 10 frames).
// "spikes": the timed thorn, with "toSafe" at frame 0 of state_1, "toThorn" at the end of
// state_1_2 and "toSafe" at the end of state_3_2; "spikes_quiet": the same without events.
// "flip": bone t13_3 at the origin (a 180 x 34 collider); state_2 and state_4 last 6 frames.
// "stove": bone t14_1 (a 180 x 34 collider); state_2, _3, _5 and _6 last 5 frames each.
// "swing": bone t9_3 (a 180 x 30 collider) moves right by 30 and turns by 20 degrees over 10
// frames of "state" and back over the next 10.
inline const char* const kPedalArmatures = R"({
  "format": "hopla-armature", "version": 1, "frameRate": 30,
  "armatures": [
    {"name": "terrain_5", "bones": [{"name": "piece"}]},
    {"name": "cracked", "bones": [{"name": "piece"}]},
    {"name": "spikes", "bones": [{"name": "spike"}]},
    {"name": "spikes_quiet", "bones": [{"name": "spike"}]},
    {"name": "flip", "bones": [{"name": "t13_3", "colliders": [[[-90, -17], [90, -17], [90, 17], [-90, 17]]]}]},
    {"name": "stove", "bones": [{"name": "t14_1", "colliders": [[[-90, -17], [90, -17], [90, 17], [-90, 17]]]}]},
    {"name": "swing", "bones": [{"name": "t9_3", "colliders": [[[-90, -15], [90, -15], [90, 15], [-90, 15]]]}]},
    {"name": "bare", "animation": "flip", "bones": [{"name": "plank"}]}
  ],
  "animations": [
    {"name": "terrain_5", "movements": [
      {"name": "state_1", "duration": 30, "loop": true}, {"name": "state_2", "duration": 10}]},
    {"name": "cracked", "movements": [
      {"name": "state_1", "duration": 30, "loop": true}, {"name": "state_2", "duration": 10}]},
    {"name": "spikes", "movements": [
      {"name": "state_1", "duration": 10, "events": [{"frame": 0, "name": "toSafe"}]},
      {"name": "state_1_2", "duration": 5, "events": [{"frame": 5, "name": "toThorn"}]},
      {"name": "state_2", "duration": 5},
      {"name": "state_3", "duration": 10},
      {"name": "state_3_2", "duration": 5, "events": [{"frame": 5, "name": "toSafe"}]},
      {"name": "state_4", "duration": 5}]},
    {"name": "spikes_quiet", "movements": [
      {"name": "state_1", "duration": 10}, {"name": "state_1_2", "duration": 5},
      {"name": "state_2", "duration": 5}, {"name": "state_3", "duration": 10},
      {"name": "state_3_2", "duration": 5}, {"name": "state_4", "duration": 5}]},
    {"name": "flip", "movements": [
      {"name": "state_1", "duration": 30, "loop": true}, {"name": "state_2", "duration": 6},
      {"name": "state_3", "duration": 30, "loop": true}, {"name": "state_4", "duration": 6}]},
    {"name": "stove", "movements": [
      {"name": "state_1", "duration": 30, "loop": true}, {"name": "state_2", "duration": 5},
      {"name": "state_3", "duration": 5}, {"name": "state_4", "duration": 30, "loop": true},
      {"name": "state_5", "duration": 5}, {"name": "state_6", "duration": 5}]},
    {"name": "swing", "movements": [
      {"name": "state", "duration": 20, "loop": true, "bones": {"t9_3": [
        {"frame": 0, "x": 0, "rotation": 0}, {"frame": 10, "x": 30, "rotation": 20},
        {"frame": 20, "x": 0, "rotation": 0}]}}]}
  ]
})";

class PedalFixture : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        vexa::FileUtils::getInstance()->setResourceRoot(dir.path());
        // The shipped content behind the test's own, for the player's role.
        vexa::FileUtils::getInstance()->addSearchPath(HOPLA_RES_DIR);
        testsupport::writeFile(dir.file("pedals.ExportJson"), kPedalArmatures);
        ASSERT_TRUE(vexa::ArmatureDataManager::getInstance()->addArmatureFileInfo("pedals.ExportJson"))
            << vexa::ArmatureDataManager::getInstance()->getLastError();
        useWorld(false);
    }
    void TearDown() override {
        world.reset();
        GameWorldFixture::TearDown();
        vexa::ArmatureDataManager::destroyInstance();
    }
    /** A fresh started world, story or endless, in the scene (the previous one goes). */
    void useWorld(bool endless) {
        if (world) {
            world->end();
            world->getRootNode()->removeFromParent();
        }
        world.reset(endless ? EndlessTypeWorld::make(levelDesc())
                            : CGameWorldMgr::getInstance()->newGameWorldWithDesc(levelDesc()));
        ASSERT_TRUE(world);
        scene->addChild(world->getRootNode());
        world->start();
        // The tests put the player into the states they need.
        holdPlayerStart(world.get());
    }

    /** A node whose "root" child is the armature (its custom text the keyword). */
    static vexa::Node* armatureNode(const std::string& keyword, const std::string& armature,
                                    const std::string& params = "") {
        vexa::Node* n = vexa::Node::create();
        vexa::Armature* a = vexa::Armature::create(armature);
        EXPECT_NE(a, nullptr) << armature;
        if (a) {
            a->setName("root");
            setCustomProperty(a, keyword);
            n->addChild(a);
        }
        if (!params.empty()) setCustomProperty(n, params);
        return n;
    }
    /** A centred box child. */
    static void addBox(vexa::Node* n, const char* name, const vexa::Size& size, const Vec2& at) {
        vexa::Node* c = vexa::Node::create();
        c->setName(name);
        c->setContentSize(size);
        c->setAnchorPoint(Vec2(0.5f, 0.5f));
        c->setPosition(at);
        n->addChild(c);
    }
    static vexa::Node* onceNode(const Vec2& pos, const std::string& armature = "terrain_5") {
        vexa::Node* n = armatureNode("oncePedal", armature);
        addBox(n, "Size_phy", vexa::Size(180, 34), Vec2::ZERO);
        n->setPosition(pos);
        return n;
    }
    /** Spikes 180 x 16 on top of a 180 x 34 ledge centred on the node. */
    static vexa::Node* thornNode(const Vec2& pos) {
        vexa::Node* n = blockNode("thorn");
        addBox(n, "Size_phyThron", vexa::Size(180, 16), Vec2(0, 25));
        addBox(n, "Size_phyPedal", vexa::Size(180, 34), Vec2::ZERO);
        n->setPosition(pos);
        return n;
    }
    static vexa::Node* timedThornNode(const Vec2& pos, const std::string& params,
                                      const std::string& armature = "spikes") {
        vexa::Node* n = armatureNode("blockThornPedal", armature, params);
        addBox(n, "Size_phy", vexa::Size(180, 34), Vec2::ZERO);
        n->setPosition(pos);
        return n;
    }
    static vexa::Node* flipNode(const Vec2& pos, const std::string& params) {
        vexa::Node* n = armatureNode("flipPedal", "flip", params);
        n->setPosition(pos);
        return n;
    }
    static vexa::Node* stoveNode(const Vec2& pos, const std::string& params) {
        vexa::Node* n = armatureNode("stovePedal", "stove", params);
        n->setPosition(pos);
        return n;
    }
    static vexa::Node* shakeNode(const Vec2& pos) {
        vexa::Node* n = armatureNode("shakeBoard", "swing");
        n->setPosition(pos);
        return n;
    }

    /** A section of layer 1 holding nodes, attached; its block for the first node. */
    template <class T>
    T* place(std::vector<vexa::Node*> nodes) {
        section = stackSection(world->getMapLayer(1), sectionNode(1080, nodes));
        world->getMapLayer(1)->getSectionRoot()->addChild(section->getRenderNode());
        return dynamic_cast<T*>(section->getBlockOfNode(nodes.front()));
    }
    /** A probe with a player-like body (category 2) added to layer 1 at from, then moved by
     *  perFrame every frame for frames frames. */
    Probe* approach(const Vec2& from, const Vec2& perFrame, int frames, bool accept = true,
                    GAME_OBJECT_TYPE type = OT_PLAYER) {
        Probe* p = Probe::create(playerLikeBody(), type);
        p->acceptLanding = accept;
        p->getRenderNode()->setPosition(from);
        world->getMapLayer(1)->addGameObject(p);
        step();
        p->getRenderNode()->runAction(StepMove::create(perFrame));
        step(frames);
        return p;
    }
    /** Counts begins that collide: pre-solve reaches listeners only for pairs that every
     *  begin accepted. */
    void countCollisions() {
        auto* l = vexa::EventListenerPhysicsContact::create();
        l->onContactPreSolve = [this](vexa::PhysicsContact&, vexa::PhysicsContactPreSolve&) {
            ++preSolves;
            return true;
        };
        vexa::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    }

    testsupport::TempDir dir;
    vexa::RefPtr<CGameWorld> world;
    CMapSection* section = nullptr;
    int preSolves = 0;
};

} // namespace pedaltest
