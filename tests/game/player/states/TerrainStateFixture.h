#pragma once
// TerrainStateFixture: the movement-state fixture with the shipped terrain blocks. Blocks are
// built from their shipped layouts (mapSection/block/*.csb) and placed in a section of a layer
// of the world, so the rides run through the real blocks' bodies and events; silent audio
// records the effects played, and the bus's layer events are journaled.

#include "game/app/CBlockConData.h"
#include "game/app/CInputMgr.h"
#include "game/map/CBlockFactory.h"
#include "tests/game/player/states/MovementStateFixture.h"

#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/EventAcceleration.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace statetest {

class TerrainStateFixture : public MovementStateFixture {
protected:
    void SetUp() override {
        MovementStateFixture::SetUp();
        ASSERT_TRUE(vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator));
        vexa::AudioEngine::destroyInstance();
        silent = vexa::AudioEngine::useSilentBackend();
        vexa::AudioEngine::getInstance()->setPathResolver([](const std::string& name) { return name; });
        ASSERT_TRUE(CBlockConData::getInstance()->init()); // the shipped blocks' figures
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            const int code = e.getEventCodeInt();
            if (code == UEV_GAME_LAYER_CONVERT || code == UEV_GAME_LAYER_CONVERT_MIDDLE ||
                code == UEV_GAME_LAYER_CONVERT_END || code == UEV_GAME_OPEN_CLOUDS)
                layerEvents.emplace_back(code, e.getEventData().asInt());
            return false;
        });
    }
    void TearDown() override {
        if (CInputMgr* input = CInputMgr::getInstance()) input->onAcceleration(vexa::Acceleration{}, nullptr);
        MovementStateFixture::TearDown();
        vexa::AudioEngine::destroyInstance();
    }

    /** The block built from a shipped block layout, placed at pos in a new section on layer
     *  layerNo, with params as the node's parameters; null when it does not build. */
    template <class T>
    T* placeShipped(const std::string& file, const Vec2& pos, const std::string& params = "",
                    int layerNo = 1) {
        vexa::Node* node = vexa::ui::LayoutReader::getInstance()->createNode(file);
        EXPECT_NE(node, nullptr) << file;
        if (!node) return nullptr;
        node->setPosition(pos);
        if (!params.empty()) setCustomProperty(node, params);
        CMapLayer* layer = world->getMapLayer(layerNo);
        CMapSection* s = stackSection(layer, sectionNode(1080, {node}));
        layer->getSectionRoot()->addChild(s->getRenderNode());
        return dynamic_cast<T*>(s->getBlockOfNode(node));
    }
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const auto& c : silent->getCalls())
            if (c.op == "playEffect") out.push_back(c.path + (c.loop ? " (loop)" : ""));
        return out;
    }
    bool played(const std::string& what) const {
        for (const std::string& e : effectsPlayed())
            if (e == what) return true;
        return false;
    }
    int group() const { return player->getPhyBody()->getGroup(); }
    PLAYER_STATE state() const { return player->getPlayerStateType(); }
    Vec2 pos() const { return player->getRenderNode()->getPosition(); }
    static void tilt(float x) {
        vexa::Acceleration a;
        a.x = x;
        CInputMgr::getInstance()->onAcceleration(a, nullptr);
    }

    vexa::SilentAudioBackend* silent = nullptr;
    std::vector<std::pair<int, int>> layerEvents; // (code, layer) of 1001-1003 and 1011
};

} // namespace statetest
