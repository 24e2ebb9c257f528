/*
 * Builds one level from its description and runs it from start to end. init makes the root node,
 * then the player, the layers, the result checker and the finishing line, each step using what the
 * earlier ones left. start puts update on the scheduler under a fixed key; pause and resume take
 * it off and put it back, along with the root node and the physics. The root node ties this
 * together: the level's nodes are its children and its position is the scroll. Progress is
 * announced as game events on the event bus.
 */
#include "game/world/CGameWorld.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/CPlayerConData.h"
#include "game/app/CSceneMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CBlockFactory.h"
#include "game/map/pedals/CBlock_Floor.h"
#include "game/map/CMapLayer.h"
#include "game/monster/CMonster.h"
#include "game/monster/CMonsterMgr.h"
#include "game/player/CPlayer.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CGameWorldMgr.h"
#include "game/world/CResultCondition_height.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MusicEngine.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

void post(int code) {
    if (CEventMgr* bus = CEventMgr::getInstance()) bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code));
}

void post(int code, const vexa::Value& data) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, data));
}

vexa::Scheduler* scheduler() {
    vexa::Director* d = vexa::Director::peekInstance();
    // Null without a director; callers test the result, so the destructor can use it as well.
    return d ? d->getScheduler() : nullptr;
}

vexa::EventDispatcher* dispatcher() {
    vexa::Director* d = vexa::Director::peekInstance();
    return d ? d->getEventDispatcher() : nullptr;
}

// A decimal part of a level name; a missing or unreadable part is 0.
int levelPart(const std::vector<std::string>& parts, std::size_t i) {
    if (i >= parts.size()) return 0;
    const char* text = parts[i].c_str();
    char* end = nullptr;
    // strtol stops at the first character that is no digit, so "3b" reads 3; text without a
    // leading number leaves end at the start and gives 0.
    const long v = std::strtol(text, &end, 10);
    if (end == text) return 0;
    // long may be wider than int, so the value is clamped before the cast. The lower bound is
    // written as a subtraction because 2147483648 does not fit a 32-bit long.
    return static_cast<int>(std::clamp<long>(v, -2147483647L - 1, 2147483647L));
}

} // namespace

CGameWorld* CGameWorld::create() {
    auto* w = new (std::nothrow) CGameWorld();
    if (w) w->autorelease();
    return w;
}

CGameWorld::~CGameWorld() {
    if (vexa::Scheduler* s = scheduler()) s->unschedule(kUpdateKey, this);
    // The delayed start names this world; leaving within its second must not run it.
    if (_rootNode) _rootNode->unschedule(kPlayerStartKey);
    // Both listeners are registered with the dispatcher, which may outlive this world, so they are
    // removed there before the world's own references go.
    if (vexa::EventDispatcher* d = dispatcher()) {
        if (_projectionListener) d->removeEventListener(_projectionListener);
        if (_phyContactListener) d->removeEventListener(_phyContactListener);
    }
    safeRelease(_projectionListener);
    safeRelease(_phyContactListener);

    _coinTypeCounts.clear();
    safeRelease(_resultChecker);
    if (_player) {
        // Others may still hold the player after this release, so its pointer to the world is
        // cleared first.
        _player->setGameWorld(nullptr);
        safeRelease(_player);
    }
    _pendingRemovals.clear();
    // Layers lose their world before the root's children are removed, so that handlers run by the
    // removal do not reach a world that is being torn down.
    for (auto& [no, layer] : _mapLayers)
        layer->setGameWorld(nullptr);
    if (_rootNode) _rootNode->removeAllChildren();
    std::unordered_map<int, CMapLayer*> layers;
    // Swapped into a local map first: a getMapLayer call made during a release finds nothing
    // instead of a dying layer.
    layers.swap(_mapLayers);
    for (auto& [no, layer] : layers)
        layer->release();
    if (_floor) {
        _floor->setParentGameObject(nullptr);
        safeRelease(_floor);
    }
    if (_rootNode) {
        // This callback captures the world, and the node may be held elsewhere after the release
        // below.
        _rootNode->setOnEnterCallback(nullptr);
        _rootNode->removeFromParent();
        safeRelease(_rootNode);
    }
    if (vexa::AudioEngine::peekInstance()) {
        if (vexa::MusicEngine* music = vexa::MusicEngine::getInstance()) music->stopBackgroundMusic(true);
    }
    // init made the world its own game world; the pointer is cleared so that the base destructors
    // do not find it.
    _gameWorld = nullptr;
}

// ---- building ---------------------------------------------------------------------------

bool CGameWorld::init(const vexa::ValueMap& desc) {
    // The new root is created before the old one is dropped, so a failure here leaves the world as
    // it was.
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

    // The world is itself a world object and names itself as its world.
    setGameWorld(this);
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    if (!initPhyLse()) return false;

    _awardLevel = vexa::valueForKey(desc, "awardLevel").asBool();
    _nextLevelPath = vexa::valueForKey(desc, "NextLevelPath").asString();
    _levelName = vexa::valueForKey(desc, "levelName").asString();

    // The order matters from here on: the starting floor reads the player's draw order, and the
    // finishing line needs both the map width and the checker.
    if (!initPlayer(selectedRoleConfig(), desc)) return false;
    if (!initMap(desc)) return false;
    if (!initReulstChecker(desc)) return false;

    initFinishingLine();

    vexa::Director* director = vexa::Director::getInstance();
    // The default start is the middle of the window, 50 above the bottom: (360, 50) for a width of
    // 720. "playerInitPos" replaces both coordinates.
    vexa::Vec2 start(director ? director->getWinSize().width * 0.5f : 0.0f, 50.0f);
    auto pos = desc.find("playerInitPos");
    if (pos != desc.end()) {
        const vexa::ValueMap& p = pos->second.asValueMap();
        start = vexa::Vec2(vexa::valueForKey(p, "x").asFloat(), vexa::valueForKey(p, "y").asFloat());
    }
    if (_player && _player->getRenderNode()) _player->getRenderNode()->setPosition(start);

    // Set directly and not through changeGameState, so no state event goes out for a world that
    // has not started.
    _gameState = EGS_PLAYING;
    return true;
}

bool CGameWorld::initPlayer(const PLAYER_CONFIGDATA* config, const vexa::ValueMap& desc) {
    if (_player) {
        _player->setGameWorld(nullptr);
        if (vexa::Node* n = _player->getRenderNode()) n->removeFromParent();
        safeRelease(_player);
    }
    CPlayer* player = CPlayer::create();
    if (!player || !player->init(config, desc)) return false;
    // Retained only after the last way to fail, so a player whose init failed is never kept in
    // _player.
    player->retain();
    _player = player;
    player->setGameWorld(this);
    if (vexa::Node* n = player->getRenderNode()) _rootNode->addChild(n);
    return true;
}

bool CGameWorld::readMapSize(const vexa::ValueMap& desc) {
    const vexa::Value& size = vexa::valueForKey(desc, "mapSize");
    const vexa::Value& mapData = vexa::valueForKey(desc, "mapData");
    if (size.getType() != vexa::Value::Type::MAP || mapData.getType() != vexa::Value::Type::VECTOR)
        return false;
    const vexa::ValueMap& sizeMap = size.asValueMap();
    _mapSize = vexa::Size(vexa::valueForKey(sizeMap, "mWidth").asFloat(),
                          vexa::valueForKey(sizeMap, "mHeight").asFloat());
    // The map's width and height are positive numbers (a missing one reads 0).
    return _mapSize.width > 0.0f && _mapSize.height > 0.0f && std::isfinite(_mapSize.width) &&
           std::isfinite(_mapSize.height);
}

bool CGameWorld::initMap(const vexa::ValueMap& desc) {
    // A level without its size or its layers cannot be played: refuse it.
    if (!readMapSize(desc)) return false;
    const vexa::Value& mapData = vexa::valueForKey(desc, "mapData");
    auto ground = desc.find("isBeginGround");
    // The ground is there unless the description turns it off: a missing entry counts as true.
    _beginGround = ground == desc.end() || ground->second.asBool();
    _hasBoss = desc.count("boss") != 0;

    if (!initMapElement(mapData)) return false;

    // A boss joins layer 1; a description that makes none (no or an unknown "bossType", or a
    // boss class not built yet) leaves the level without one.
    if (_hasBoss) {
        const vexa::Value& boss = vexa::valueForKey(desc, "boss");
        CMonsterMgr* monsters = CMonsterMgr::getInstance();
        CMonster* made = monsters && boss.getType() == vexa::Value::Type::MAP
                             ? monsters->createBoss(boss.asValueMap())
                             : nullptr;
        // Layer 1 exists by now, because initMapElement refuses an empty list and numbers the
        // layers from 1.
        if (made) addGameObject(made, 1);
    }

    // Comes after the layers, since the floor's draw order depends on how many there are.
    if (_beginGround) createBeginGround();

    // The root can enter more than once, as resume makes it do after a pause, so setUpBackground
    // has to cope with repeated calls.
    _rootNode->setOnEnterCallback([this] { setUpBackground(); });
    post(UEV_GAME_LAYER_CHANGED, vexa::Value(1));
    return true;
}

const PLAYER_CONFIGDATA* CGameWorld::selectedRoleConfig() {
    // The selected role plays; a role the table does not have (a record from a build with
    // more roles, a damaged value) plays as role 1 rather than as no role at all.
    const PLAYER_CONFIGDATA* config = nullptr;
    if (CPlayerConData* roles = CPlayerConData::getInstance()) {
        CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
        config = roles->getPlayerCon(record ? record->getSelectPlayer() : 1);
        if (!config) config = roles->getPlayerCon(1);
    }
    return config;
}

void CGameWorld::createBeginGround() {
    CBlockFactory* factory = CBlockFactory::getInstance();
    auto* floor = factory ? dynamic_cast<CBlock_Floor*>(factory->createBlock(MBT_FLOOR, nullptr)) : nullptr;
    if (floor) {
        floor->retain();
        _floor = floor;
        vexa::Node* n = floor->getRenderNode();
        _rootNode->addChild(n);
        floor->setParentGameObject(this);
        n->setPositionY(5.0f);
        const int playerZ =
            _player && _player->getRenderNode() ? _player->getRenderNode()->getLocalZOrder() : 0;
        // In chapter 3 the floor is drawn 5 below the player; elsewhere it goes under the layers
        // by their count, so three layers give 4900 - 300 = 4600.
        n->setLocalZOrder(getLevelNum().second == 3 ? playerZ - 5 : 4900 - _mapLayerCount * 100);
        floor->setMapGroundWidth(_mapSize.width);
    }
}

bool CGameWorld::initMapElement(const vexa::Value& mapData) {
    // Parsed layout files are kept while the layers are built, so a section or block layout used
    // several times is parsed once.
    vexa::ui::LayoutReader::CacheScope cache;
    return buildMapLayers(mapData, [] { return CMapLayer::create(); });
}

// Makes one layer per element, numbered from 1 by position. A bad element stops the build with
// false; the layers made before it stay in _mapLayers, where the destructor releases them.
bool CGameWorld::buildMapLayers(const vexa::Value& mapData, CMapLayer* (*makeLayer)()) {
    if (mapData.getType() != vexa::Value::Type::VECTOR) return false;
    const vexa::ValueVector& elements = mapData.asValueVector();
    if (elements.empty()) return false;
    int n = 0;
    for (const vexa::Value& element : elements) {
        ++n;
        if (element.getType() != vexa::Value::Type::MAP) return false;
        // The description is const, so a missing "layerNo" is filled in on a copy. The third
        // element may omit it or say 3; a 2 there fails the level.
        vexa::ValueMap copy = element.asValueMap();
        // A layer is found by its place in the list: a number that says otherwise would leave
        // it where the player can never reach its blocks.
        if (!copy.count("layerNo"))
            copy["layerNo"] = vexa::Value(n);
        else if (!copy["layerNo"].isNumber() || copy["layerNo"].asDouble() != n)
            return false;
        CMapLayer* layer = makeLayer();
        if (!layer || !layer->init(copy)) return false;
        _rootNode->addChild(layer->getRenderNode());
        layer->setParentGameObject(this);
        // This reference belongs to _mapLayers and is separate from the one the scene graph holds
        // on the render node.
        layer->retain();
        auto it = _mapLayers.find(n);
        if (it != _mapLayers.end()) {
            // Reached only when layers are built over existing ones: the old layer is cut off from
            // the world before its reference is dropped.
            it->second->setParentGameObject(nullptr);
            it->second->release();
            it->second = layer;
        } else {
            _mapLayers.emplace(n, layer);
        }
        _mapLayerCount = static_cast<int>(_mapLayers.size());
    }
    return true;
}

bool CGameWorld::initReulstChecker(const vexa::ValueMap& desc) {
    // Cleared before the new one is built, so the return value cannot report success on account of
    // an old checker.
    safeRelease(_resultChecker);
    CGameResultChecker* checker = CGameResultChecker::create();
    if (checker && checker->init(desc)) {
        checker->retain();
        _resultChecker = checker;
    }
    return _resultChecker != nullptr;
}

void CGameWorld::initFinishingLine() {
    auto* height = _resultChecker ? dynamic_cast<CResultCondition_height*>(
                                        _resultChecker->getCondition(CResultCondition::TYPE_HEIGHT))
                                  : nullptr;
    // Only a level with a height condition gets a line. The search also looks inside composites,
    // and the first height found sets the position.
    if (!height || !_rootNode) return;
    vexa::Sprite* line = vexa::Sprite::create("mapSection/res/img/end.png");
    if (!line || !line->getTexture()) return;
    line->setName("finishingLine");
    // The picture repeats across the world's width.
    line->setTexParameters(vexa::Texture2D::Filter::LINEAR, vexa::Texture2D::Wrap::REPEAT,
                           vexa::Texture2D::Wrap::CLAMP);
    line->setAnchorPoint(vexa::Vec2(0.0f, 0.5f));
    line->setPositionY(height->target);
    line->setTextureRect(vexa::Rect(0.0f, 0.0f, _mapSize.width, line->getTexture()->getContentSize().height));
    _rootNode->addChild(line);
    // On layer 1 this gives depth 0 and order 4910, on layer 2 depth -500 and order 4810.
    // changeMapLayerHierarchy repeats both formulas, so they have to change together.
    line->setPositionZ(static_cast<float>(1 - _curMapLayer) * 500.0f);
    line->setLocalZOrder(5010 - _curMapLayer * 100);
}

void CGameWorld::setUpBackground() {
    vexa::Scene* scene = _rootNode ? _rootNode->getScene() : nullptr;
    vexa::Camera* camera = scene ? scene->getDefaultCamera() : nullptr;
    // The named child marks the setup as done. Leaving here also skips the music and the guide
    // below, so a resume does not restart them.
    if (camera && camera->getChildByName("mapBg")) return;
    std::string path = vexa::valueForKey(_levelDesc, "bgNodePath").asString();
    if (path.empty()) path = "mapBg.csb";
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* bg = reader && camera ? reader->createNode(path) : nullptr;
    if (bg) {
        // Fixed on screen behind the level: a child of the camera, as far away as the eye.
        vexa::Director* director = vexa::Director::getInstance();
        bg->setName("mapBg");
        vexa::ui::Helper::setSizeAndLayout(bg, director->getVisibleSize());
        bg->setPositionZ(-director->getZEye());
        bg->setAnchorPoint(vexa::Vec2(0.5f, 0.5f));
        camera->addChild(bg);
    }

    static const char* const kChapterMusic[] = {"level_1.ogg", "level_2.ogg", "level_3.ogg", "level_4.ogg"};
    const int chapter = getLevelNum().second;
    // Also guards the array index. A level name without a chapter from 1 to 4 leaves the current
    // music alone.
    if (chapter >= 1 && chapter <= 4) {
        if (vexa::MusicEngine* music = vexa::MusicEngine::getInstance())
            music->playBackgroundMusic(kChapterMusic[chapter - 1], true);
    }
    // The first run of the tutorial opens with the guide over a paused world; the tap that
    // closes it lets the level go on (when the game scene still shows it).
    CtGuide* guide = CtGuide::getInstance();
    vexa::Scheduler* s = scheduler();
    if (guide && s && guide->getStep() == 2) {
        // Queued instead of run at once: this code runs from the root's enter callback, and the
        // guide pauses the world, which takes that same root off the stage.
        s->performFunctionInMainThread(whileInWorld(this, [](CGameWorld* world) {
            if (CtGuide* g = CtGuide::_singleton)
                g->showGuideWhenFree(whileInWorld(world, [](CGameWorld* w) {
                    w->pause();
                    CUIGuide::open(1, nullptr, whileInWorld(w, [](CGameWorld* paused) {
                                       CSceneMgr* scenes = CSceneMgr::_singleton;
                                       // The tap can come after the player has left for another
                                       // scene, where the physics and the update must not be
                                       // switched back on.
                                       if (scenes && scenes->getCurSceneType() == CSceneMgr::kGameSceneTag)
                                           paused->resume();
                                   }));
                }));
        }));
    }
}

// ---- running ----------------------------------------------------------------------------

void CGameWorld::start() {
    if (type() == 2)
        CGameStatis::tj_newWJLevel();
    else
        CGameStatis::tj_newJQLevel(_levelName);
    // A story run costs 1 power, an endless run 2 (the menus check the price first).
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) record->subPower(type() == 2 ? 2 : 1);
    post(UEV_GAME_WORLD_STARTED);
    // A paused world has no update on the scheduler and its root is off the stage; resume restores
    // both. Either branch schedules under the same key.
    if (_paused) {
        resume();
    } else if (vexa::Scheduler* s = scheduler()) {
        s->schedule([this](float dt) { update(dt); }, this, 0.0, false, kUpdateKey);
    }
    if (_awardLevel)
        post(UEV_GAME_COIN_TRANSFORM, vexa::Value(vexa::ValueMap{{"changeType", vexa::Value(1)}}));
    if (_player && _rootNode) {
        // On the root node, not on the world: a pause takes the root off the stage, so the
        // second before the player starts stands still with everything else (the guide that
        // pauses the first run must not find the player already climbing).
        _rootNode->scheduleOnce(whileInWorld(this,
                                             [](CGameWorld* w, float) {
                                                 if (CPlayer* p = w->getPlayer())
                                                     p->onPlayerStateEvent("start", USER_EVENTDATA());
                                             }),
                                1.0f, kPlayerStartKey);
    }
    if (vexa::EventDispatcher* d = dispatcher()) {
        // A second start replaces the listener, so the world never has two of them registered.
        if (_projectionListener) {
            d->removeEventListener(_projectionListener);
            safeRelease(_projectionListener);
        }
        _projectionListener = vexa::EventListenerCustom::create(
            vexa::Director::EVENT_PROJECTION_CHANGED, [this](vexa::EventCustom*) { _eyeOffset = -1.0f; });
        if (_projectionListener) {
            _projectionListener->retain();
            // A fixed-priority listener is not tied to a node, so nothing removes it
            // automatically; end and the destructor do, since it captures this world.
            d->addEventListenerWithFixedPriority(_projectionListener, 10);
        }
    }
    _useTime = 0.0f;
}

void CGameWorld::cancelPlayerStart() {
    // Uses the key start scheduled under, and does nothing once the player has started.
    if (_rootNode) _rootNode->unschedule(kPlayerStartKey);
}

void CGameWorld::end() {
    // Sent first, while the player, layers and schedules are still in place for whoever listens.
    post(UEV_GAME_WORLD_ENDED);
    if (_projectionListener) {
        if (vexa::EventDispatcher* d = dispatcher()) d->removeEventListener(_projectionListener);
        safeRelease(_projectionListener);
    }
    if (vexa::Scheduler* s = scheduler()) s->unschedule(kUpdateKey, this);
    if (_rootNode) _rootNode->unschedule(kPlayerStartKey);
    // The manager may hold the last reference: nothing after this line touches the world.
    if (CGameWorldMgr* mgr = CGameWorldMgr::getInstance()) mgr->closeOneGameWorld(this);
}

namespace {

vexa::PhysicsWorld* runningPhysics() {
    vexa::Director* d = vexa::Director::peekInstance();
    // Asked for at each call, because the running scene can change between a pause and its resume;
    // null means there is no physics to switch.
    vexa::Scene* scene = d ? d->getRunningScene() : nullptr;
    return scene ? scene->getPhysicsWorld() : nullptr;
}

} // namespace

void CGameWorld::pause() {
    _paused = true;
    if (vexa::PhysicsWorld* physics = runningPhysics()) physics->setAutoStep(false);
    // Only the update goes; the projection listener stays registered during a pause.
    if (vexa::Scheduler* s = scheduler()) s->unschedule(kUpdateKey, this);
    // The level stays in the scene but leaves the stage: its objects hear onExitVexaScene and
    // its actions and schedules stand still.
    if (_rootNode) _rootNode->onExit();
}

void CGameWorld::resume() {
    _paused = false;
    if (vexa::PhysicsWorld* physics = runningPhysics()) physics->setAutoStep(true);
    if (vexa::Scheduler* s = scheduler())
        s->schedule([this](float dt) { update(dt); }, this, 0.0, false, kUpdateKey);
    // Entered only when the parent is on the stage. Otherwise the parent's own enter reaches the
    // root later, and entering here would do it twice.
    if (_rootNode && _rootNode->getParent() && _rootNode->getParent()->isRunning()) _rootNode->onEnter();
}

void CGameWorld::changeGameState(EGameState s) {
    // Repeating the current state is silent, so a verdict that holds for many ticks is announced
    // once.
    if (s == _gameState) return;
    // Stored before the event goes out, so listeners that ask the world already see the new state.
    _gameState = s;
    post(UEV_GAME_STATE_CHANGED, vexa::Value(static_cast<int>(s)));
}

void CGameWorld::checkGameResult() {
    if (!_resultChecker) return;
    // The verdict number is cast straight to the state, so the 1 and 2 set in CGameResultChecker
    // have to stay in step with EGameState.
    if (int r = _resultChecker->check(this)) changeGameState(static_cast<EGameState>(r));
}

int CGameWorld::changeManifestationScore(int n) {
    _score += static_cast<float>(n);
    return _player ? _player->getManifestationScore() : 0;
}

float CGameWorld::getThisGameUseTime() const {
    return _useTime < 0.0f ? 0.0f : _useTime;
}

std::pair<int, int> CGameWorld::getLevelNum() const {
    const std::vector<std::string> parts = splitStr(_levelName, "-");
    // The pair is (level, chapter), the reverse of the name: "3-12" gives {12, 3}, and "3" alone
    // gives {0, 3}.
    return {levelPart(parts, 1), levelPart(parts, 0)};
}

bool CGameWorld::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() == UEC_GAME && e.getEventCodeInt() == UEV_GAME_TIME_FREEZE)
        _timeFrozen = vexa::valueForKey(e.getEventData().asValueMap(), "open").asBool();
    // False for every event, including the one handled above.
    return false;
}

// ---- view -------------------------------------------------------------------------------

float CGameWorld::getCurMapHeight() const {
    // The root moves down as the view climbs, so a root at y = -800 means a height of 800.
    return _rootNode ? std::fabs(_rootNode->getPositionY()) : 0.0f;
}

vexa::Rect CGameWorld::getCurGameRect() const {
    const float x = _rootNode ? -_rootNode->getPositionX() : 0.0f;
    // Starts at the view's lower left corner but has the size of the whole map; getCurVisRect has
    // the same corner with the size of the screen.
    return vexa::Rect(vexa::Vec2(x, getCurMapHeight()), _mapSize);
}

vexa::Rect CGameWorld::getCurVisRect() const {
    const float x = _rootNode ? -_rootNode->getPositionX() : 0.0f;
    vexa::Director* d = vexa::Director::peekInstance();
    return vexa::Rect(vexa::Vec2(x, getCurMapHeight()), d ? d->getVisibleSize() : vexa::Size());
}

// ---- layers -----------------------------------------------------------------------------

CMapLayer* CGameWorld::getMapLayer(int layerNo) const {
    auto it = _mapLayers.find(layerNo);
    return it == _mapLayers.end() ? nullptr : it->second;
}

bool CGameWorld::changeMapLayerHierarchy(int delta) {
    // Widened before the addition, so a delta near the int limit cannot overflow and slip past the
    // range test.
    const long long wanted = static_cast<long long>(_curMapLayer) + delta; // a door's number may be anything
    if (delta == 0 || _layerChanging || wanted <= 0 || wanted > _mapLayerCount) return false;
    const int target = static_cast<int>(wanted);
    const int old = _curMapLayer;
    // Changed before any layer is told, so handlers that ask the world get the new layer.
    _curMapLayer = target;
    // The time grows with the distance: from layer 1 to layer 3 it is 2 * 2 = 4.
    const float duration = 2.0f * static_cast<float>(std::abs(target - old));
    // A snapshot in layer order: a layer's handlers may run while the walk goes on.
    std::vector<std::pair<int, vexa::RefPtr<CMapLayer>>> layers(_mapLayers.begin(), _mapLayers.end());
    // The map is unordered, hence the sort. The RefPtr in each pair keeps a layer alive even if a
    // handler removes it during the walk.
    std::sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [no, layer] : layers)
        layer->changeLayerHierarchy(target, old, duration);
    if (vexa::Node* line = _rootNode ? _rootNode->getChildByName("finishingLine") : nullptr) {
        line->setLocalZOrder(5010 - _curMapLayer * 100);
        line->setPositionZ(static_cast<float>(1 - _curMapLayer) * 500.0f);
    }
    return true;
}

bool CGameWorld::removeMapLayer(CMapLayer* layer) {
    if (!layer) return false;
    // The node is detached even when the layer turns out not to be listed, in which case the
    // result is still false.
    if (vexa::Node* n = layer->getRenderNode()) n->removeFromParent();
    auto it = _mapLayers.find(layer->getLayerNo());
    // The pointer is compared too, so a stray layer with the same number cannot push out the
    // listed one.
    if (it == _mapLayers.end() || it->second != layer) return false;
    _mapLayers.erase(it);
    _mapLayerCount = static_cast<int>(_mapLayers.size());
    // Last, because this may destroy the layer; by then the map and the count no longer include
    // it.
    layer->release();
    return true;
}

void CGameWorld::addGameObject(CGameWorldObject* obj, int layerNo) {
    // With no such layer nothing happens: obj is not added and the caller is not told.
    if (CMapLayer* layer = getMapLayer(layerNo)) layer->addGameObject(obj);
}
