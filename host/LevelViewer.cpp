#include "host/LevelViewer.h"

#include "game/app/CLaunchConfig.h"
#include "game/app/GameHelpers.h"
#include "game/map/CMapLayer.h"
#include "game/player/CPlayer.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"
#include "game/world/CGameWorld_Endless.h"

#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <utility>

namespace hoplahost {

namespace {

/** The view climbs this many pixels a second. */
constexpr float kClimbSpeed = 240.0f;
constexpr const char* kClimbKey = "levelViewerClimb";

} // namespace

vexa::Scene* createLevelScene(const std::string& path, std::string* error) {
    vexa::Scene* scene = vexa::Scene::createWithPhysics();
    if (!scene) {
        if (error) *error = "cannot make a physics scene";
        return nullptr;
    }
    // What the launch sets up before any file is read: the key of the protected files, the
    // global configuration, then the one-time data the blocks, the player and the record read,
    // in the order of the game's data initialisation. A configuration file that cannot be used
    // leaves the game on its defaults; the player hears of it here, once.
    for (const CLaunchConfig::Problem& problem : CLaunchConfig::load())
        std::fprintf(stderr, "hopla: %s\n", problem.line().c_str());
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) {
        record->init();
        record->updateDayInfo();
    }

    CGameWorldMgr* worlds = CGameWorldMgr::getInstance();
    CGameWorld* world = worlds ? worlds->newGameWorld(path) : nullptr;
    if (!world) {
        if (error) *error = "cannot load the level '" + path + "' (missing, damaged or not a playable level)";
        return nullptr;
    }
    scene->addChild(world->getRootNode());
    // The manager keeps the world from here until the scene leaves the stage.
    scene->setOnEnterCallback([world] {
        world->start();
        // The view climbs by itself: the player is carried up, never started (no countdown,
        // no gravity, no falls), and reported as jumping so the run's clock runs.
        world->cancelPlayerStart();
        if (CPlayer* player = world->getPlayer()) player->setPlayerStateTypeForTest(PS_JUMP);
    });
    scene->setOnExitCallback([world] { world->end(); });
    scene->schedule(
        [](float dt) {
            CGameWorldMgr* mgr = CGameWorldMgr::_singleton;
            CGameWorld* w = mgr ? mgr->getFrontGameWorld() : nullptr;
            if (!w || w->getGameState() != EGS_PLAYING || !w->getPlayer()) return;
            vexa::Node* n = w->getPlayer()->getRenderNode();
            if (n && n->getPositionY() < w->getMapSize().height)
                n->setPositionY(n->getPositionY() + kClimbSpeed * dt);
        },
        kClimbKey);
    return scene;
}

vexa::ValueMap levelRunFigures() {
    CGameWorldMgr* mgr = CGameWorldMgr::_singleton;
    CGameWorld* w = mgr ? mgr->getFrontGameWorld() : nullptr;
    if (!w) return {};
    int sections = 0;
    for (auto& [no, layer] : w->getMapLayers())
        sections += static_cast<int>(layer->getSections().size());
    vexa::ValueVector items;
    if (CPlayer* player = w->getPlayer())
        for (GAME_ITEM_TYPE type : player->getItemsTaken())
            items.emplace_back(static_cast<int>(type));
    vexa::ValueMap figures{
        {"level", vexa::Value(w->getLevelName())},
        {"game_state", vexa::Value(static_cast<int>(w->getGameState()))},
        {"height_m", vexa::Value(pixelHeight2m(w->getCurMapHeight()))},
        {"time_s", vexa::Value(static_cast<double>(w->getThisGameUseTime()))},
        {"layers", vexa::Value(w->getMapLayerCount())},
        {"sections", vexa::Value(sections)},
        {"coins", vexa::Value(w->getGoldCoinPickups())},
        {"coin_points", vexa::Value(w->getGoldCoinTotal())},
        {"items", vexa::Value(std::move(items))},
    };
    if (auto* endless = dynamic_cast<CGameWorld_Endless*>(w)) {
        static const char* const kTypes[] = {"base", "award", "boss"};
        vexa::ValueVector stages;
        for (const CGameWorld_Endless::StageRecord& s : endless->getStageLog())
            stages.push_back(
                vexa::Value(vexa::ValueMap{{"stage", vexa::Value(s.stage)},
                                           {"chapter", vexa::Value(s.chapter)},
                                           {"type", vexa::Value(kTypes[s.type])},
                                           {"sections", vexa::Value(static_cast<int>(s.sections))}}));
        figures["endless_stages"] = vexa::Value(stages);
        figures["endless_stage"] = vexa::Value(endless->getStageNum());
        figures["endless_stage_count"] = vexa::Value(endless->getStageCount());
        CPlayer* player = w->getPlayer();
        figures["endless_score"] = vexa::Value(player ? player->calculateTotalScore() : 0);
        figures["score"] = vexa::Value(player ? player->getManifestationScore() : 0);
    }
    return figures;
}

} // namespace hoplahost
