#pragma once
// HazardFixture: the terrain fixture's running world with the timed blocks' parts: a thorn ball
// armature ("ball", the bone "bb" with an 80 x 80 collider), a rock layout ("QT/Aerolite.csb":
// the armature "rock", bone "e4_1.png" with a 100 x 100 collider) and the rock's warning marker
// ("effect/boss.ExportJson", "effect/jingshixian.ExportJson"), all in the test's content root;
// helpers that build the carrier, blinker, rock trigger and thorn ball nodes as their layouts
// would. Sounds resolve to the shipped ones, so looping voices stay alive in the silent backend
// until something stops them.

#include "tests/game/map/terrain/TerrainFixture.h"

#include "game/world/CBaseAutoObject.h"

#include "game/map/CBlockFactory.h"

#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/audio/EffectEngine.h"
#include "engine/ui/LayoutReader.h"

#include <filesystem>
#include <string>

namespace hazardtest {

using namespace terraintest;

inline const char* const kHazardArmatures = R"({
  "format": "hopla-armature", "version": 1, "frameRate": 30,
  "armatures": [
    {"name": "ball", "bones": [{"name": "bb", "colliders": [[[-40, -40], [-40, 40], [40, 40], [40, -40]]]}]},
    {"name": "rock", "bones": [{"name": "e4_1.png", "colliders": [[[-50, -50], [-50, 50], [50, 50], [50, -50]]]}]}
  ],
  "animations": [
    {"name": "ball", "movements": [{"name": "state", "duration": 30, "loop": true}]},
    {"name": "rock", "movements": [{"name": "state", "duration": 30, "loop": true}]}
  ]
})";

inline const char* const kMarkerArmature = R"({
  "format": "hopla-armature", "version": 1,
  "armatures": [{"name": "boss", "bones": [{"name": "sign"}]}],
  "animations": [{"name": "boss", "movements": [{"name": "state_2", "duration": 10, "loop": true}]}]
})";

inline const char* const kLineArmature = R"({
  "format": "hopla-armature", "version": 1,
  "armatures": [{"name": "jingshixian", "bones": [{"name": "line"}]}],
  "animations": [{"name": "jingshixian", "movements": [{"name": "state1", "duration": 10, "loop": true}]}]
})";

/** A compiled layout whose root is a plain node with one armature child "root" of file. */
inline std::string armatureLayout(const std::string& file, const std::string& armature) {
    return R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node", "name": "rock", "children": [
        {"kind": "Armature", "name": "root", "file": ")" +
           file + R"(", "armature": ")" + armature + R"(", "play": "state"}]}})";
}

/** An actor (as the player and the monsters are, a CBaseAutoObject) with a player-like body
 *  that records the events it is sent. */
class Actor : public CBaseAutoObject, public IGameObject_havePhy {
public:
    static Actor* create(GAME_OBJECT_TYPE type = OT_PLAYER) {
        auto* a = new (std::nothrow) Actor();
        vexa::Node* n = vexa::Node::create();
        a->setRenderNode(n);
        a->type = type;
        a->initPhy(n, playerLikeBody(), 0);
        a->autorelease();
        return a;
    }
    GAME_OBJECT_TYPE getObjectType() const override { return type; }
    bool onUserEvent(USER_EVENTDATA e) override {
        events.push_back(e);
        return false;
    }
    int count(int code) const {
        int n = 0;
        for (const USER_EVENTDATA& e : events)
            n += e.getEventCodeInt() == code;
        return n;
    }
    GAME_OBJECT_TYPE type = OT_PLAYER;
    std::vector<USER_EVENTDATA> events;
};

class HazardFixture : public TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        ASSERT_TRUE(vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator));
        testsupport::writeFile(dir.file("hazards.ExportJson"), kHazardArmatures);
        ASSERT_TRUE(vexa::ArmatureDataManager::getInstance()->addArmatureFileInfo("hazards.ExportJson"))
            << vexa::ArmatureDataManager::getInstance()->getLastError();
        std::filesystem::create_directories(dir.file("effect"));
        std::filesystem::create_directories(dir.file("QT"));
        testsupport::writeFile(dir.file("effect/boss.ExportJson"), kMarkerArmature);
        testsupport::writeFile(dir.file("effect/jingshixian.ExportJson"), kLineArmature);
        testsupport::writeFile(dir.file("QT/Aerolite.csb"), armatureLayout("hazards.ExportJson", "rock"));
        vexa::AudioEngine::getInstance()->setPathResolver(
            [](const std::string& name) { return std::string(HOPLA_RES_DIR) + "/ogg/" + name; });
    }

    /** Voices alive in the effect engine. */
    static std::size_t voices() { return vexa::EffectEngine::getInstance()->getPlayingEffectCount(); }
    /** True when a voice of file is alive. */
    bool sounding(const std::string& file) const {
        for (const auto& c : silent->getCalls())
            if (c.op == "playEffect" && c.ok && c.path.size() >= file.size() &&
                c.path.compare(c.path.size() - file.size(), file.size(), file) == 0 &&
                silent->isEffectActive(c.id))
                return true;
        return false;
    }

    static vexa::Node* pointNode(const char* name, const Vec2& at) {
        vexa::Node* p = vexa::Node::create();
        p->setName(name);
        p->setPosition(at);
        return p;
    }
    /** A carrier at pos moving a 180-wide pedal (its "moveNode") between begin and end, the
     *  pedal starting at start. custom names the points "customBeginPoint"/"customEndPoint". */
    static vexa::Node* carrierNode(const Vec2& pos, const Vec2& begin, const Vec2& end, const Vec2& start,
                                   const std::string& params = "", bool custom = false) {
        vexa::Node* n = blockNode("moveable", params);
        n->setPosition(pos);
        n->addChild(pointNode(custom ? "customBeginPoint" : "beginPoint", begin));
        n->addChild(pointNode(custom ? "customEndPoint" : "endPoint", end));
        vexa::Node* pedal = pedalNode(start);
        pedal->setName("moveNode");
        n->addChild(pedal);
        return n;
    }
    /** A blinker at pos around a 180-wide pedal (its "flickerNode") at its origin. */
    static vexa::Node* blinkerNode(const Vec2& pos, const std::string& params) {
        vexa::Node* n = blockNode("flicker", params);
        n->setPosition(pos);
        vexa::Node* pedal = pedalNode();
        pedal->setName("flickerNode");
        n->addChild(pedal);
        return n;
    }
    /** A rock trigger at pos whose area (w x h, centred) lies at areaAt below it. */
    static vexa::Node* triggerNode(const Vec2& pos, const Vec2& areaAt, const vexa::Size& area,
                                   const std::string& params) {
        vexa::Node* n = blockNode("aeroliteSpawn", params);
        n->setPosition(pos);
        addBox(n, "spwanArea", area, areaAt);
        return n;
    }
    static vexa::Node* thornBallNode(const Vec2& pos) {
        vexa::Node* n = armatureNode("thornBall", "ball");
        n->setPosition(pos);
        return n;
    }
    /** An actor standing still at at in layer 1. */
    Actor* actorAt(const Vec2& at, GAME_OBJECT_TYPE type = OT_PLAYER) {
        Actor* a = Actor::create(type);
        a->getRenderNode()->setPosition(at);
        world->getMapLayer(1)->addGameObject(a);
        return a;
    }
    /** A probe with a player-like body standing still at at in layer 1. */
    Rider* standAt(const Vec2& at, GAME_OBJECT_TYPE type = OT_PLAYER) {
        Rider* r = Rider::create(playerLikeBody(), type);
        r->getRenderNode()->setPosition(at);
        world->getMapLayer(1)->addGameObject(r);
        return r;
    }
};

} // namespace hazardtest
