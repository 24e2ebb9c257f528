#pragma once
// CollectFixture: the terrain fixture's running world and riders, with the shipped coin
// armature and a small item box armature of known movements, and helpers that build coin,
// coin group, container and item box nodes in code the way their layouts do.

#include "tests/game/map/terrain/TerrainFixture.h"

#include "game/map/collect/CBlock_CoinGroup.h"
#include "game/map/collect/CBlock_Item.h"
#include "game/map/collect/CBlock_goldCoin.h"

#include "engine/base/Random.h"

#include <string>
#include <vector>

namespace collecttest {

using namespace terraintest;

// "box": an 80 x 80 box (the shipped 60 x 60 coin picture scaled) with one movement per item
// kind, each 30 frames long and looping.
inline const char* const kBoxArmature = R"({
  "format": "hopla-armature", "version": 1, "frameRate": 30,
  "armatures": [{"name": "box", "bones": [{"name": "lid",
      "displays": [{"image": "demo/coin.png", "scaleX": 1.3333333, "scaleY": 1.3333333}]}]}],
  "animations": [{"name": "box", "movements": [
    {"name": "Item0", "duration": 30, "loop": true}, {"name": "item1", "duration": 30, "loop": true},
    {"name": "item2", "duration": 30, "loop": true}, {"name": "item3", "duration": 30, "loop": true},
    {"name": "item4", "duration": 30, "loop": true}, {"name": "item5", "duration": 30, "loop": true},
    {"name": "item6", "duration": 30, "loop": true}, {"name": "item8", "duration": 30, "loop": true},
    {"name": "item11", "duration": 30, "loop": true}]}]
})";

class CollectFixture : public TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
        ASSERT_TRUE(arms->addArmatureFileInfo("mapSection/res/arm/coin.ExportJson")) << arms->getLastError();
        testsupport::writeFile(dir.file("box.ExportJson"), kBoxArmature);
        ASSERT_TRUE(arms->addArmatureFileInfo("box.ExportJson")) << arms->getLastError();
        vexa::Random::getInstance().setSeed(7);
    }

    /** A coin node at pos (the shipped coin armature as its "root"). */
    static vexa::Node* coinNode(const Vec2& pos, const std::string& params = "") {
        vexa::Node* n = armatureNode("goldCoin", "coin", params);
        n->setPosition(pos);
        return n;
    }
    /** A group node (keyword "blockCoinGroup" or "blockContainer") of children at pos. */
    static vexa::Node* groupNode(const std::string& keyword, const Vec2& pos,
                                 const std::vector<vexa::Node*>& children, const std::string& params = "") {
        vexa::Node* n = blockNode(keyword, params);
        n->setPosition(pos);
        for (vexa::Node* c : children)
            n->addChild(c);
        return n;
    }
    /** An item box node at pos. */
    static vexa::Node* boxNode(const Vec2& pos, const std::string& params) {
        vexa::Node* n = armatureNode("blockItem", "box", params);
        n->setPosition(pos);
        return n;
    }
    /** Where block's node stands in its layer's section root (where riders move). */
    Vec2 where(CBaseMapBlock* block, int layerNo = 1) const {
        vexa::Node* n = block->getRenderNode();
        return world->getMapLayer(layerNo)->getSectionRoot()->convertToNodeSpace(
            n->convertToWorldSpace(Vec2::ZERO));
    }
    /** A rider that takes every coin and item it is offered, moved up through block. */
    Rider* take(CBaseMapBlock* block, int layerNo = 1) { return takeAt(where(block, layerNo), layerNo); }
    /** A rider that takes every coin and item it is offered, moved up through pos. */
    Rider* takeAt(const Vec2& pos, int layerNo = 1) {
        return ride(
            pos - Vec2(0, 120), Vec2(0, 12), 20, [](const USER_EVENTDATA&) { return true; }, OT_PLAYER,
            layerNo);
    }
    /** The events of code a rider was sent. */
    static std::vector<USER_EVENTDATA> sent(const Rider* r, int code) {
        std::vector<USER_EVENTDATA> out;
        for (const USER_EVENTDATA& e : r->events)
            if (e.getEventCodeInt() == code) out.push_back(e);
        return out;
    }
};

} // namespace collecttest
