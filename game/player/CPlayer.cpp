#include "game/player/CPlayer.h"

#include "game/app/CEventMgr.h"
#include "game/app/CInputMgr.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/PlayerEventTable.h"
#include "game/player/SPRINT_TYPE.h"
#include "game/player/items/CGameItem.h"
#include "game/player/items/CGameItem_Shield.h"
#include "game/player/states/CPlayerState.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/MotionStreak.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/EffectEngine.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

namespace {

void post(USER_EVENT_C c, int code) {
    if (CEventMgr* bus = CEventMgr::getInstance()) bus->dispatchUserEventImm(USER_EVENTDATA(c, code));
}

// The states in which the view follows the player down.
constexpr PlayerStateMask kFalling = playerStates({PS_DROP, PS_DEAD});
// The states in which the run's clock stands still.
constexpr PlayerStateMask kClockStopped = playerStates({PS_DEAD, PS_START, PS_INIT});

} // namespace

CPlayer* CPlayer::create() {
    auto* p = new (std::nothrow) CPlayer();
    if (p) p->autorelease();
    return p;
}

CPlayer::~CPlayer() {
    // The states' exits post on the bus; none of that is for a player being destroyed.
    if (_userEventLse) _userEventLse->setNoticeOEC(0);
    _stateSys.reset();
    if (_renderNode) _renderNode->unschedule(kNodeUpdateKey);
    // An open trail goes with the player.
    if (_motionStreak) {
        _motionStreak->unschedule("player_tw1_update");
        _motionStreak->removeFromParent();
    }
}

bool CPlayer::init(const PLAYER_CONFIGDATA* record, const vexa::ValueMap& levelDesc) {
    if (!record) return false;
    vexa::Node* node = vexa::Node::create();
    if (!node) return false;
    node->setName("player");
    setRenderNode(node);

    auto twoJump = levelDesc.find("noPlayerTwoJump");
    _twoJumpAllowed = twoJump == levelDesc.end() || !twoJump->second.asBool();
    _record = record;

    // The role's level from the record (a role not owned plays at level 1: the factors grow
    // from the base value, never below it).
    CGameRecordDataMgr* recordMgr = CGameRecordDataMgr::getInstance();
    const int level = std::max(1, recordMgr ? recordMgr->getRoleLv(record->playerType) : 1);
    _hp = record->initHP;
    if (record->playerType == 7) _airJumpsAllowed = 2;
    // Both factors start from "baseManifestationFactor" (the role panel shows the same).
    _manifestationFactor =
        record->baseManifestationFactor + static_cast<float>(level - 1) * record->ManifestationFactorAddition;
    _coinFactor =
        record->baseManifestationFactor + static_cast<float>(level - 1) * record->CoinFactorAddition;

    vexa::Node* inside = vexa::Node::create();
    if (!inside) return false;
    inside->setName("playerInsideNode");
    node->addChild(inside);
    _insideNode = inside;
    if (!initArmature(record->armatureSpineJsonPath, record->armatureSpineAtlasPath)) return false;

    node->setLocalZOrder(kPlayerZOrder);
    _stateSys.reset(new (std::nothrow) CPlayerStateSys(this));
    if (_stateSys && !_stateSys->init()) _stateSys.reset();

    if (!initBody()) return false;

    initUserEventLse();
    if (UserEventLse* l = getUserEventLse())
        l->addNoticeOEC(UEC_GAME)
            ->addNoticeOEC(UEC_BLOCK)
            ->addNoticeOEC(UEC_MONSTER)
            ->addNoticeOEC(UEC_PLAYER_STATE);

    node->schedule([this](float dt) { update(dt); }, kNodeUpdateKey);
    return true;
}

bool CPlayer::initBody() {
    const vexa::PhysicsMaterial none(0.0f, 0.0f, 0.0f);
    vexa::PhysicsBody* body = nullptr;
    if (_skeleton) {
        _skeleton->setToSetupPose();
        const vexa::SkeletonAttachment* box = _skeleton->getAttachment("phyBoun", "phyBoun");
        if (box && box->isBoundingBox() && box->getVertices().size() >= 3) {
            const vexa::SkeletonBone* root = _skeleton->findBone("root");
            const float sx = root ? root->getScaleX() : 1.0f;
            const float sy = root ? root->getScaleY() : 1.0f;
            // The file lists the box clockwise; the body takes it the other way round.
            std::vector<vexa::Vec2> points;
            const std::vector<vexa::Vec2>& v = box->getVertices();
            for (auto it = v.rbegin(); it != v.rend(); ++it)
                points.emplace_back(it->x * sx, it->y * sy);
            body = vexa::PhysicsBody::createPolygon(points.data(), static_cast<int>(points.size()), none);
        }
    }
    if (!body) body = vexa::PhysicsBody::createBox(vexa::Size(60.0f, 95.0f), none, vexa::Vec2(0.0f, 20.0f));
    if (!body) return false;
    body->setDynamic(true);
    body->setCategoryBitmask(PHY_CATEGORY_PLAYER);
    body->setContactTestBitmask(PHY_CATEGORY_MAP | PHY_CATEGORY_MONSTER);
    body->setGroup(1);
    body->setRotationEnable(false);
    body->setGravityEnable(false);
    initPhy(_renderNode, body, 10);
    return true;
}

int CPlayer::getPlayerType() const {
    return _record ? _record->playerType : 0;
}

bool CPlayer::sprintsAtStart() const {
    return _sprintOnGo || getPlayerType() == 2;
}

// ---- state --------------------------------------------------------------------------------

PLAYER_STATE CPlayer::getPlayerStateType() const {
    if (_stateTypeForTest) return *_stateTypeForTest;
    return _stateSys ? _stateSys->getCurStateType() : PS_INIT;
}

bool CPlayer::isFalling() const {
    return isPlayerStateIn(getPlayerStateType(), kFalling);
}

bool CPlayer::clockRuns() const {
    return !isPlayerStateIn(getPlayerStateType(), kClockStopped);
}

bool CPlayer::isDead() const {
    return getPlayerStateType() == PS_DEAD;
}

bool CPlayer::isInDeadSprint() const {
    return getPlayerStateType() == PS_DEAD_SPRINT;
}

bool CPlayer::isWaitingForStart() const {
    return getPlayerStateType() == PS_START;
}

// ---- events -------------------------------------------------------------------------------

bool CPlayer::onUserEvent(USER_EVENTDATA e) {
    const PlayerEventRow* row = findPlayerEventRow(e.getEventClass(), e.getEventCode());
    if (!row) return false;
    // A reaction may end the run and let the world go; the player stays until it returns.
    vexa::RefPtr<CPlayer> keep(this);
    return translateEvent(*row, e);
}

bool CPlayer::translateEvent(const PlayerEventRow& row, const USER_EVENTDATA& e) {
    auto passed = [&]() { return row.payload == PlayerEventPayload::EMPTY ? USER_EVENTDATA() : e; };
    switch (row.action) {
    case PlayerEventAction::STATE_EVENT:
        return onPlayerStateEvent(row.name, passed());
    case PlayerEventAction::STAMP:
        changeManifestationScore(getPlayerType() == 4 ? row.stampRoleScore : row.score);
        return onPlayerStateEvent(row.name, passed());
    case PlayerEventAction::USE_ITEM:
        return useItem(CGameItem::fromEventData(e.getEventData()));
    case PlayerEventAction::ADD_SCORE:
        changeManifestationScore(e.getEventData().asInt());
        return true;
    case PlayerEventAction::GLOWWORM:
        changeGlowwormNum(1);
        return true;
    case PlayerEventAction::TIME_SPEED: {
        const bool taken = _stateSys && _stateSys->onPlayerEvent(row.name, passed());
        if (_skeleton) _skeleton->setTimeScale(getTimeSpeed());
        return taken;
    }
    case PlayerEventAction::AIR_JUMP_RULE:
        applyAirJumpRule();
        return false;
    case PlayerEventAction::CODE_IS_NAME:
        return onPlayerStateEvent(e.getEventCode().asString(), passed());
    }
    return false;
}

void CPlayer::applyAirJumpRule() {
    if (!_stateSys) return;
    const CPlayerState* cur = _stateSys->getCurState();
    const CPlayerState* pre = _stateSys->getPreState();
    const PLAYER_STATE c = cur ? cur->getStateType() : PS_NONE;
    const PLAYER_STATE p = pre ? pre->getStateType() : PS_NONE;
    // Landing out of a fall, or leaving a double jump for anything but a fall, gives the
    // air jumps back.
    const bool afterFall = (p == PS_NONE || p == PS_DROP) && c != PS_TWO_JUMP;
    const bool afterTwoJump = p == PS_TWO_JUMP && c != PS_TWO_JUMP && c != PS_DROP && c != PS_AIR_STAY;
    if (afterFall || afterTwoJump) _airJumpsUsed = 0;
}

bool CPlayer::onPlayerStateEvent(const std::string& name, USER_EVENTDATA e) {
    if (name == "start") {
        if (getPlayerType() == 6) post(UEC_COIN, UEV_COIN_CHANGE_TYPE);
    } else if (name == "go") {
        if (getPlayerType() == 3) _timeRewindSpent = false;
        // The guarding role starts with a shield whose time and hits are the global "itemCon"
        // values, not its role's.
        if (getPlayerType() == 5)
            if (CGameItem_Shield* shield = CGameItem_Shield::create(FLT_MAX, true, 1))
                if (shield->initItemParm(nullptr)) shield->useItem(this, false);
    } else if (name == "startSuperSprint") {
        return startConfiguredSprint(name, SPRINT_SUPER);
    } else if (name == "startSmallSprint") {
        return startConfiguredSprint(name, SPRINT_SMALL);
    } else if (name == "dead") {
        // Only for a death that can still happen: a dead player that keeps falling out of the
        // screen is told "dead" on every tick.
        if (!isDead())
            if (vexa::EffectEngine* fx = vexa::EffectEngine::getInstance()) fx->playEffect("dead.ogg");
    }
    return _stateSys && _stateSys->onPlayerEvent(name, e);
}

bool CPlayer::startConfiguredSprint(const std::string& name, int sprintType) {
    vexa::Value config;
    if (vexa::Configuration* c = vexa::Configuration::getInstance()) config = c->getValue(name);
    const vexa::ValueMap& sprint =
        config.getType() == vexa::Value::Type::MAP ? config.asValueMap() : vexa::ValueMap();
    vexa::ValueMap data{{"time", vexa::valueForKey(sprint, "time")},
                        {"speed", vexa::valueForKey(sprint, "speed")},
                        {"sprintType", vexa::Value(sprintType)}};
    return onUserEvent(USER_EVENTDATA(UEC_NAMED, vexa::Value("startSprint"), vexa::Value(std::move(data))));
}

// ---- tick ---------------------------------------------------------------------------------

void CPlayer::userTick(float dt) {
    CInputMgr* input = CInputMgr::getInstance();
    if (input && input->isKeyDown(vexa::EventKeyboard::KeyCode::KEY_SPACE))
        post(UEC_GAME, UEV_GAME_JUMP_INPUT);
    if (input) onChangePlayerDir(input->getDirAxis() * kDirectionScale);
    if (_stateSys) _stateSys->update(dt);

    if (!_renderNode) return;
    _highestY = std::max(_highestY, _renderNode->getPositionY());

    const vexa::Vec2 world = _renderNode->convertToWorldSpace(vexa::Vec2::ZERO);
    vexa::Director* director = vexa::Director::getInstance();
    const float width = director ? director->getWinSize().width : 0.0f;
    if (world.x >= width) {
        if (_gameWorld) _renderNode->setPositionX(_gameWorld->getCurGameRect().size.width);
    } else if (world.x <= 0.0f) {
        _renderNode->setPositionX(0.0f);
    }
}

void CPlayer::onEnterVexaScene() {
    CBaseAutoObject::onEnterVexaScene();
    if (_renderNode) _lastPos = _renderNode->getPosition();
}

void CPlayer::update(float) {
    if (!_renderNode) return;
    const vexa::Vec2 pos = _renderNode->getPosition();
    _moved = pos != _lastPos;
    const float scale = std::fabs(_renderNode->getScaleX());
    if (pos.x - _lastPos.x > 1.0f) {
        if (_insideNode) _insideNode->setScaleX(scale);
        _lastPos = pos;
    } else if (pos.x - _lastPos.x < -1.0f) {
        if (_insideNode) _insideNode->setScaleX(-scale);
        _lastPos = pos;
    }
}

vexa::Action* CPlayer::runAction(vexa::Action* action) {
    return _renderNode && action ? _renderNode->runAction(action) : nullptr;
}

float CPlayer::getPlayerHeight() const {
    return _renderNode ? _renderNode->getPositionY() : 0.0f;
}

float CPlayer::changePlayerHp(float delta) {
    _hp += delta;
    return _hp;
}

bool CPlayer::airJump() {
    if (_airJumpsUsed >= _airJumpsAllowed) return false;
    ++_airJumpsUsed;
    return true;
}

// ---- items --------------------------------------------------------------------------------

bool CPlayer::useItem(CGameItem* item) {
    if (!item) return false;
    vexa::RefPtr<CGameItem> keep(item);
    const bool taken = item->useItem(this, false);
    if (taken) _itemsTaken.push_back(item->getItemType());
    return taken;
}

float CPlayer::getItemTime(GAME_ITEM_TYPE type) const {
    if (!_record) return -1.0f;
    const float steps = static_cast<float>(_itemLevel - 1);
    switch (type) {
    case GIT_MAGNET:
        return _record->item_magnetBaseTime + steps * _record->item_magnetAdditionTime;
    case GIT_GOLDCOIN_TRAN:
        return _record->item_coinBaseTime + steps * _record->item_coinAdditionTime;
    case GIT_FLYSHOE:
        return _record->item_flyshoeBaseTime + steps * _record->item_flyshoeAdditionTime;
    case GIT_WANNENGYI:
        return _record->item_wannengyiBaseTime + steps * _record->item_wannengyiAdditionTime;
    default:
        return -1.0f;
    }
}
