#pragma once
// TerrainFixture: the pedal fixture's running world, with small test armatures for the terrain
// kinds (spring, door, cloud), helpers that build each kind's block node in code as its layout
// would, silent audio that records the effects played, and worlds whose player records the
// events it is sent (the door sends its layer change straight to the world's player).

#include "tests/game/map/pedals/PedalFixture.h"

#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/items/CGameItem.h"

#include "engine/anim/MotionStreak.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace terraintest {

using namespace pedaltest;

// "spring": the pad "t_1" (a 100 x 20 collider centred on it, 20 above the origin) sinks by 12
// over 3 frames of "state_2" and rises back over the next 3. "door": the threshold "tcg_2" (an
// 80 x 40 collider standing on the origin); "state_2" lasts 10 frames. "puff": a cloud whose
// "state_2" lasts 8 frames.
inline const char* const kTerrainArmatures = R"({
  "format": "hopla-armature", "version": 1, "frameRate": 30,
  "armatures": [
    {"name": "spring", "bones": [{"name": "t_0"},
      {"name": "t_1", "y": 20, "colliders": [[[-50, -10], [50, -10], [50, 10], [-50, 10]]]}]},
    {"name": "door", "bones": [{"name": "tcg_1"},
      {"name": "tcg_2", "colliders": [[[-40, 0], [40, 0], [40, 40], [-40, 40]]]}]},
    {"name": "puff", "bones": [{"name": "cloud"}]}
  ],
  "animations": [
    {"name": "spring", "movements": [
      {"name": "state_1", "duration": 30, "loop": true},
      {"name": "state_2", "duration": 6, "bones": {"t_1": [
        {"frame": 0, "y": 20}, {"frame": 3, "y": 8}, {"frame": 6, "y": 20}]}}]},
    {"name": "door", "movements": [
      {"name": "state_1", "duration": 30, "loop": true}, {"name": "state_2", "duration": 10}]},
    {"name": "puff", "movements": [
      {"name": "state_1", "duration": 30, "loop": true}, {"name": "state_2", "duration": 8}]}
  ]
})";

/** A player that records the events it is sent and answers them through answer (false
 *  without one). */
class RecordingPlayer : public CPlayer {
public:
    static RecordingPlayer* create() {
        auto* p = new (std::nothrow) RecordingPlayer();
        if (p) p->autorelease();
        return p;
    }
    bool onUserEvent(USER_EVENTDATA e) override {
        received.push_back(e);
        return answer ? answer(e) : false;
    }
    std::vector<USER_EVENTDATA> received;
    std::function<bool(const USER_EVENTDATA&)> answer;
};

/** A probe that also keeps the events it is sent and answers them through answer (else as a
 *  probe does: only landings, by acceptLanding). */
class Rider : public Probe {
public:
    static Rider* create(vexa::PhysicsBody* body, GAME_OBJECT_TYPE type = OT_PLAYER) {
        auto* r = new (std::nothrow) Rider();
        vexa::Node* n = vexa::Node::create();
        r->setRenderNode(n);
        r->type = type;
        if (body) r->initPhy(n, body, 0);
        r->autorelease();
        return r;
    }
    bool onUserEvent(USER_EVENTDATA e) override {
        const bool probe = Probe::onUserEvent(e);
        events.push_back(e);
        return answer ? answer(e) : probe;
    }
    std::vector<USER_EVENTDATA> events;
    std::function<bool(const USER_EVENTDATA&)> answer;
};

/** A world of type Type (1 story, 2 endless) whose player is a RecordingPlayer. */
template <int Type>
class RecordingWorld : public CGameWorld {
public:
    static RecordingWorld* make(const ValueMap& desc) {
        auto* w = new RecordingWorld();
        if (!w->init(desc)) {
            w->release();
            return nullptr;
        }
        w->autorelease();
        return w;
    }
    int type() const override { return Type; }
    bool initPlayer(const PLAYER_CONFIGDATA* config, const ValueMap& desc) override {
        RecordingPlayer* player = RecordingPlayer::create();
        if (!player || !player->init(config, desc)) return false;
        player->retain();
        _player = player;
        player->setGameWorld(this);
        if (vexa::Node* n = player->getRenderNode()) _rootNode->addChild(n);
        return true;
    }
};

class TerrainFixture : public PedalFixture {
protected:
    void SetUp() override {
        PedalFixture::SetUp();
        testsupport::writeFile(dir.file("terrain.ExportJson"), kTerrainArmatures);
        ASSERT_TRUE(vexa::ArmatureDataManager::getInstance()->addArmatureFileInfo("terrain.ExportJson"))
            << vexa::ArmatureDataManager::getInstance()->getLastError();
        vexa::AudioEngine::destroyInstance();
        silent = vexa::AudioEngine::useSilentBackend();
        vexa::AudioEngine::getInstance()->setPathResolver([](const std::string& name) { return name; });
        countCollisions();
    }
    void TearDown() override {
        vexa::AudioEngine::destroyInstance();
        PedalFixture::TearDown();
    }
    /** A fresh started world of layers layers whose player records its events. */
    void useRecordingWorld(bool endless, int layers = 1) {
        if (world) {
            world->end();
            world->getRootNode()->removeFromParent();
        }
        if (endless)
            world.reset(RecordingWorld<2>::make(levelDesc(layers)));
        else
            world.reset(RecordingWorld<1>::make(levelDesc(layers)));
        ASSERT_TRUE(world);
        scene->addChild(world->getRootNode());
        world->start();
        // The riders stand in for the player, which stays at init.
        holdPlayerStart(world.get());
    }
    RecordingPlayer* player() const { return static_cast<RecordingPlayer*>(world->getPlayer()); }
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const auto& c : silent->getCalls())
            if (c.op == "playEffect") out.push_back(c.path);
        return out;
    }

    /** A rider with a player-like body added to layer layerNo at from, then moved by perFrame
     *  every frame for frames frames. */
    Rider* ride(const Vec2& from, const Vec2& perFrame, int frames,
                std::function<bool(const USER_EVENTDATA&)> answer = nullptr,
                GAME_OBJECT_TYPE type = OT_PLAYER, int layerNo = 1) {
        vexa::PhysicsBody* body = playerLikeBody();
        body->setGroup(layerNo);
        Rider* r = Rider::create(body, type);
        r->answer = std::move(answer);
        r->getRenderNode()->setPosition(from);
        world->getMapLayer(layerNo)->addGameObject(r);
        step();
        r->getRenderNode()->runAction(StepMove::create(perFrame));
        step(frames);
        return r;
    }
    /** Takes a rider out of the world and lets its contacts end. */
    void dismiss(Probe* p) {
        world->removeGameObject(p, -1);
        step(2);
    }

    /** A section of layer layerNo holding nodes, attached; the block of the first node. */
    template <class T>
    T* placeOn(int layerNo, std::vector<vexa::Node*> nodes) {
        CMapLayer* layer = world->getMapLayer(layerNo);
        section = stackSection(layer, sectionNode(1080, nodes));
        layer->getSectionRoot()->addChild(section->getRenderNode());
        return dynamic_cast<T*>(section->getBlockOfNode(nodes.front()));
    }

    static vexa::Node* springNode(const Vec2& pos, const std::string& params = "", float rotation = 0.0f) {
        vexa::Node* n = armatureNode("spring", "spring", params);
        n->setPosition(pos);
        n->setRotation(rotation);
        return n;
    }
    static vexa::Node* doorNode(const Vec2& pos, const std::string& params) {
        vexa::Node* n = armatureNode("convertLayer", "door", params);
        n->setPosition(pos);
        return n;
    }
    static vexa::Node* cloudNode(const Vec2& pos) {
        vexa::Node* n = armatureNode("blockCloud", "puff");
        addBox(n, "Size_phy", vexa::Size(180, 34), Vec2::ZERO);
        n->setPosition(pos);
        return n;
    }
    /** A chute centred on pos: "phySize1" a 60 x 120 box 140 to the left of the centre, and
     *  "phySize2" the same turned by 90 degrees, 140 below it (they do not meet). */
    static vexa::Node* chuteNode(const Vec2& pos, const std::string& keyword = "slideway",
                                 const std::string& params = "") {
        vexa::Node* n = blockNode(keyword, params);
        addBox(n, "phySize1", vexa::Size(60, 120), Vec2(-140, 0));
        addBox(n, "phySize2", vexa::Size(60, 120), Vec2(0, -140));
        n->getChildByName("phySize2")->setRotation(90.0f);
        n->setPosition(pos);
        return n;
    }
    /** A rope hanging from pos: "Sprite_rope" 10 x 200 turning about its top, and at its lower
     *  end "Sprite_hand" 40 x 30. */
    static vexa::Node* ropeNode(const Vec2& pos) {
        vexa::Node* n = blockNode("shakeRope");
        vexa::Node* rope = vexa::Node::create();
        rope->setName("Sprite_rope");
        rope->setContentSize(vexa::Size(10, 200));
        rope->setAnchorPoint(Vec2(0.5f, 1.0f));
        n->addChild(rope);
        addBox(rope, "Sprite_hand", vexa::Size(40, 30), Vec2(5, 0));
        n->setPosition(pos);
        return n;
    }

    vexa::SilentAudioBackend* silent = nullptr;
};

} // namespace terraintest
