// CGameWorld_Endless: building the world, the tick's stage check, the events, the score and the
// closing sprint.

#include "game/world/CGameWorld_Endless.h"

#include "game/app/CEventMgr.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CMapLayer.h"
#include "game/map/CMapLayer_endless.h"
#include "game/player/CPlayer.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <new>

namespace {

void post(int code, const vexa::Value& data = vexa::Value()) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, data));
}

// {"time", "speed"} of a configuration entry (each 0 when missing).
vexa::ValueMap sprintOfConfig(const char* key) {
    vexa::Configuration* config = vexa::Configuration::getInstance();
    const vexa::Value entry = config ? config->getValue(key) : vexa::Value();
    const vexa::ValueMap& m =
        entry.getType() == vexa::Value::Type::MAP ? entry.asValueMap() : vexa::ValueMap();
    return vexa::ValueMap{{"time", vexa::Value(vexa::valueForKey(m, "time").asFloat())},
                          {"speed", vexa::Value(vexa::valueForKey(m, "speed").asFloat())}};
}

} // namespace

CGameWorld_Endless* CGameWorld_Endless::create() {
    auto* w = new (std::nothrow) CGameWorld_Endless();
    if (w) w->autorelease();
    return w;
}

CGameWorld_Endless::~CGameWorld_Endless() = default;

int CGameWorld_Endless::nextStageNum(int n) {
    return n >= kLastStage ? kLoopStage : n + 1;
}

// ---- building ---------------------------------------------------------------------------

bool CGameWorld_Endless::init(const vexa::ValueMap& desc) {
    vexa::Node* root = vexa::Node::create();
    if (!root) return false;
    root->retain();
    if (_rootNode) {
        _rootNode->removeFromParent();
        _rootNode->release();
    }
    _rootNode = root;
    _levelDesc = desc;
    _coinTotal = 0;
    _coinPickups = 0;
    root->setCameraMask(vexa::Camera::DEFAULT, true);

    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    _buildLayer = 1;
    setGameWorld(this);
    if (!initPhyLse()) return false;
    _levelName = vexa::valueForKey(desc, "levelName").asString();

    if (!initPlayer(selectedRoleConfig(), desc)) return false;
    vexa::Director* director = vexa::Director::getInstance();
    vexa::Vec2 start(director ? director->getWinSize().width * 0.5f : 0.0f, 50.0f);
    auto pos = desc.find("playerInitPos");
    if (pos != desc.end() && pos->second.getType() == vexa::Value::Type::MAP) {
        const vexa::ValueMap& p = pos->second.asValueMap();
        start = vexa::Vec2(vexa::valueForKey(p, "x").asFloat(), vexa::valueForKey(p, "y").asFloat());
    }
    if (_player && _player->getRenderNode()) _player->getRenderNode()->setPosition(start);

    // The checker comes before the map: every stage sets its own time limit on it.
    if (!initReulstChecker(desc)) return false;
    if (!initMap(desc)) return false;
    _gameState = EGS_PLAYING;
    return true;
}

bool CGameWorld_Endless::initMap(const vexa::ValueMap& desc) {
    if (!readMapSize(desc)) return false;
    _beginGround = true;
    if (!initMapElement(vexa::valueForKey(desc, "mapData"))) return false;
    createBeginGround();
    initEndLessInfo(desc);
    post(UEV_GAME_LAYER_CHANGED, vexa::Value(1));
    return true;
}

bool CGameWorld_Endless::initMapElement(const vexa::Value& mapData) {
    return buildMapLayers(mapData, [] { return static_cast<CMapLayer*>(CMapLayer_endless::create()); });
}

// ---- running ----------------------------------------------------------------------------

void CGameWorld_Endless::update(float dt) {
    if (_paused) return;
    vexa::RefPtr<CGameWorld_Endless> keep(this);
    if (_player && _player->getRenderNode() && _player->getPlayerHeight() >= _nextStageHeight) {
        if (_player->isInDeadSprint()) {
            _player->onPlayerStateEvent("deadSprintEnd", USER_EVENTDATA());
        } else if (!_player->isDead()) {
            // The number moves on before the request: the state it starts shows the new number.
            const int stage = _stageNum;
            _stageNum = nextStageNum(stage);
            if (!_player->onPlayerStateEvent("changeEndlessStage", USER_EVENTDATA())) {
                ++_stageCount;
                _stageNum = stage;
            }
        }
    }
    CGameWorld::update(dt);
}

bool CGameWorld_Endless::onUserEvent(USER_EVENTDATA e) {
    const bool handled = CGameWorld::onUserEvent(e);
    if (e.getEventClass() != UEC_GAME || e.getEventCodeInt() != UEV_GAME_BUILD_NEXT_STAGE) return handled;
    // Not inside the banner's call-back: the sections (and the blocks the player stands on) go
    // on the next frame, outside any tick or contact.
    vexa::Director* director = vexa::Director::peekInstance();
    if (vexa::Scheduler* s = director ? director->getScheduler() : nullptr)
        s->performFunctionInMainThread(
            whileInWorld(this, [](CGameWorld_Endless* w) { w->startNextStage(); }));
    return true;
}

void CGameWorld_Endless::startNextStage() {
    for (auto& [no, layer] : _mapLayers)
        layer->removeAllSection();
    const vexa::ValueVector& entries = stageEntries(_stageNum);
    // A stage number without entries builds nothing, but the player is still launched (the next
    // stage follows at once); one whose entries are all closed leaves the player waiting.
    if (!entries.empty()) {
        const int chosen = chooseStageEntry(entries, true);
        if (chosen < 0) return;
        reloadStageAnimations();
        _curStageDesc = entries[static_cast<std::size_t>(chosen)].asValueMap();
        const vexa::ValueMap stage = _curStageDesc; // initStage may be handed its own member
        initStage(stage);
    }
    if (_player) {
        if (_stageType == STAGE_AWARD) {
            _awardLevel = true;
            _player->onPlayerStateEvent("startAwardSprint", USER_EVENTDATA());
        } else {
            _awardLevel = false;
            vexa::ValueMap sprint = sprintOfConfig("endlessStageSprint");
            sprint["sprintType"] = vexa::Value(1);
            _player->onUserEvent(
                USER_EVENTDATA(UEC_NAMED, vexa::Value(UEN_NEW_STAGE_START), vexa::Value(sprint)));
        }
        // The candy collector's coins turn to candies again in the new sections.
        const PLAYER_CONFIGDATA* role = _player->getPlayerConfig();
        if (role && role->playerType == 6)
            if (CEventMgr* bus = CEventMgr::getInstance())
                bus->dispatchUserEventImm(USER_EVENTDATA(UEC_COIN, UEV_COIN_CHANGE_TYPE));
    }
}

int CGameWorld_Endless::changeManifestationScore(int n) {
    // In single precision, as the bonus is: 3 points at a bonus of 0.5 give 4.
    const float scaled = static_cast<float>(n) * (1.0f + _scoreBonus);
    _score += static_cast<float>(static_cast<int>(scaled));
    return _player ? _player->getManifestationScore() : 0;
}

bool CGameWorld_Endless::endSprint() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record || !record->isSelectItem(GIT_END_SPRINT) || record->getItemNum(GIT_END_SPRINT) <= 0)
        return false;
    if (_endSprintUsed || !_player) return false;
    const vexa::ValueMap sprint = sprintOfConfig("endSprint");
    if (!_player->onUserEvent(
            USER_EVENTDATA(UEC_NAMED, vexa::Value(UEN_START_DEAD_SPRINT), vexa::Value(sprint))))
        return false;
    _gameState = EGS_PLAYING;
    record->subItem(GIT_END_SPRINT, 1);
    _endSprintUsed = true;
    return true;
}
