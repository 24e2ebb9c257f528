#include "game/player/CPlayer.h"

#include "game/app/CEventMgr.h"
#include "game/app/CInputMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Points per coin kind 0-9 (kinds above 9 are worth nothing).
constexpr int kCoinPoints[10] = {5, 4, 3, 6, 8, 10, 12, 0, 0, 6};

// The kind that is counted together with a picked-up kind, or -1.
int pairedCoinType(GOLDCOIN_TYPE type) {
    switch (type) {
    case 0:
        return 5;
    case 5:
        return 0;
    case 1:
        return 4;
    case 4:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    case 6:
        return 9;
    case 9:
        return 6;
    default:
        return -1;
    }
}

void post(USER_EVENT_C c, int code, const vexa::Value* data = nullptr) {
    CEventMgr* bus = CEventMgr::getInstance();
    if (!bus) return;
    bus->dispatchUserEventImm(data ? USER_EVENTDATA(c, code, *data) : USER_EVENTDATA(c, code));
}

} // namespace

CPlayer* CPlayer::create() {
    auto* p = new (std::nothrow) CPlayer();
    if (p) p->autorelease();
    return p;
}

CPlayer::~CPlayer() {
    if (_renderNode) _renderNode->unschedule("playerNodeUpdate");
}

bool CPlayer::init(const PLAYER_CONFIGDATA* record, const vexa::ValueMap& levelDesc) {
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
    const int level = std::max(1, record && recordMgr ? recordMgr->getRoleLv(record->playerType) : 1);
    if (record) {
        _hp = record->initHP;
        if (record->playerType == 7) _airJumpsAllowed = 2;
        _manifestationFactor = record->baseManifestationFactor +
                               static_cast<float>(level - 1) * record->ManifestationFactorAddition;
        _coinFactor =
            record->baseManifestationFactor + static_cast<float>(level - 1) * record->CoinFactorAddition;
    }

    vexa::Node* inside = vexa::Node::create();
    if (!inside) return false;
    inside->setName("playerInsideNode");
    node->addChild(inside);
    _insideNode = inside;
    // TODO(skeleton): initArmature with the role's skeleton files, and the body from its
    // "phyBoun" bounding box when the skeleton has one.

    node->setLocalZOrder(kPlayerZOrder);
    // TODO(player states): the state system is created here.

    vexa::PhysicsBody* body = vexa::PhysicsBody::createBox(
        vexa::Size(60.0f, 95.0f), vexa::PhysicsMaterial(0.0f, 0.0f, 0.0f), vexa::Vec2(0.0f, 20.0f));
    if (!body) return false;
    body->setDynamic(true);
    body->setCategoryBitmask(PHY_CATEGORY_PLAYER);
    body->setContactTestBitmask(PHY_CATEGORY_MAP | PHY_CATEGORY_MONSTER);
    body->setGroup(1);
    body->setRotationEnable(false);
    body->setGravityEnable(false);
    initPhy(node, body, 10);

    initUserEventLse();
    if (UserEventLse* l = getUserEventLse())
        l->addNoticeOEC(UEC_GAME)
            ->addNoticeOEC(UEC_BLOCK)
            ->addNoticeOEC(UEC_MONSTER)
            ->addNoticeOEC(UEC_PLAYER_STATE);

    node->schedule([this](float dt) { update(dt); }, "playerNodeUpdate");
    return true;
}

int CPlayer::getPlayerType() const {
    return _record ? _record->playerType : 0;
}

bool CPlayer::onUserEvent(USER_EVENTDATA) {
    // TODO(player states): the translation of block, monster, game and state events into
    // named player events ("blockBounce", "playerHurt", ...). Until the state machine exists
    // nothing is taken up, so a landing request is refused.
    return false;
}

bool CPlayer::onPlayerStateEvent(const std::string& name, USER_EVENTDATA) {
    if (name == "start" && getPlayerType() == 6) post(UEC_COIN, UEV_COIN_CHANGE_TYPE);
    if (name == "go" && getPlayerType() == 3) _timeRewindSpent = false;
    // TODO(player states): the start sprints, the role-5 shield, the "dead" sound and the hand
    // over to the state system.
    return false;
}

void CPlayer::userTick(float) {
    CInputMgr* input = CInputMgr::getInstance();
    if (input && input->isKeyDown(vexa::EventKeyboard::KeyCode::KEY_SPACE))
        post(UEC_GAME, UEV_GAME_JUMP_INPUT);
    if (input) onChangePlayerDir(input->getDirAxis() * 3.5f);
    // TODO(player states): the state system's update.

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

int CPlayer::changeManifestationScore(int n) {
    if (_gameWorld) _gameWorld->changeManifestationScore(n);
    return getManifestationScore();
}

int CPlayer::getManifestationScore() const {
    if (!_gameWorld) return 0;
    return static_cast<int>(
        std::floor((_manifestationFactor + 1.0f) * _gameWorld->getManifestationScoreValue()));
}

int CPlayer::calculateGetGoldCoin() const {
    return static_cast<int>(
        std::floor(static_cast<float>(getManifestationScore()) / 10.0f * (_coinFactor + 1.0f)));
}

int CPlayer::calculateTotalScore() const {
    return static_cast<int>(
        std::floor(static_cast<float>(pixelHeight2m(_highestY)) * heightScroeFactor(_highestY) +
                   static_cast<float>(getManifestationScore())));
}

void CPlayer::changeGlowwormNum(int n) {
    if (!_gameWorld) return;
    _gameWorld->addGlowwormCount(n);
    changeManifestationScore(20 * n);
}

int CPlayer::getGlowwormNum() const {
    return _gameWorld ? _gameWorld->getGlowwormCount() : 0;
}

int CPlayer::getGoldCoinPoint() const {
    return _gameWorld ? _gameWorld->getGoldCoinTotal() : 0;
}

int CPlayer::getGoldCoinNum() const {
    return _gameWorld ? _gameWorld->getGoldCoinPickups() : 0;
}

const std::map<GOLDCOIN_TYPE, int>& CPlayer::getCoinNumMap() const {
    static const std::map<GOLDCOIN_TYPE, int> none;
    return _gameWorld ? _gameWorld->getCoinTypeCounts() : none;
}

int CPlayer::getOneCoinNum(GOLDCOIN_TYPE type) const {
    const std::map<GOLDCOIN_TYPE, int>& counts = getCoinNumMap();
    auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

int CPlayer::changeGoldCoinNum(GOLDCOIN_TYPE type, int n) {
    const vexa::Value kind(type);
    post(UEC_GAME, UEV_GAME_COINS_COLLECTED, &kind);
    if (_gameWorld) {
        if (type != 7 && type != 8) {
            _gameWorld->addGoldCoin(n);
            int points = type >= 0 && type <= 9 ? kCoinPoints[type] : 0;
            if (_gameWorld->isAwardLevel()) points *= 4;
            changeManifestationScore(static_cast<int>(static_cast<float>(points) * static_cast<float>(n)));
        }
        _gameWorld->addCoinTypeCount(type);
        if (int paired = pairedCoinType(type); paired >= 0) _gameWorld->addCoinTypeCount(paired);
    }
    post(UEC_COIN, UEV_COIN_COUNTS_CHANGED);
    return getGoldCoinPoint();
}

bool CPlayer::zrc_cTime() {
    if (_timeRewindSpent || getPlayerType() != 3) return false;
    _timeRewindSpent = true;
    if (_gameWorld) _gameWorld->setThisGameUseTime(std::max(0.0f, _gameWorld->getThisGameUseTime() - 6.0f));
    post(UEC_GAME, UEV_GAME_TIME_REWOUND);
    return true;
}
