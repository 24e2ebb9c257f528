// CPlayer: the run's score, coins and glow-worms (kept by the world, counted through the
// player), the revive and its price, and the clock skill of role 3.

#include "game/player/CPlayer.h"

#include "game/app/CEventMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/SPRINT_TYPE.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameWorld.h"

#include "engine/base/Configuration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Points per coin kind 0-9 (kinds above 9 are worth nothing).
constexpr int kCoinPoints[10] = {5, 4, 3, 6, 8, 10, 12, 0, 0, 6};

// Coin kinds counted together: a pick-up of either kind counts for both.
constexpr std::pair<GOLDCOIN_TYPE, GOLDCOIN_TYPE> kCoinPairs[] = {{0, 5}, {1, 4}, {2, 3}, {6, 9}};

// The kind that is counted together with a picked-up kind, or -1.
int pairedCoinType(GOLDCOIN_TYPE type) {
    // Pairs work both ways: kind 6 gives 9 and kind 9 gives 6, while kinds 7 and 8 are in no pair
    // and fall through to -1.
    for (const auto& [a, b] : kCoinPairs) {
        if (type == a) return b;
        if (type == b) return a;
    }
    return -1;
}

void post(USER_EVENT_C c, int code, const vexa::Value* data = nullptr) {
    CEventMgr* bus = CEventMgr::getInstance();
    if (!bus) return;
    bus->dispatchUserEventImm(data ? USER_EVENTDATA(c, code, *data) : USER_EVENTDATA(c, code));
}

} // namespace

// n is added to the raw score in the world, but the result is the scaled total, not the raw one.
int CPlayer::changeManifestationScore(int n) {
    if (_gameWorld) _gameWorld->changeManifestationScore(n);
    return getManifestationScore();
}

int CPlayer::getManifestationScore() const {
    if (!_gameWorld) return 0;
    // The factor is applied on reading, to the whole raw score: 101 raw with a factor of 0.5 gives
    // 151.
    return static_cast<int>(
        std::floor((_manifestationFactor + 1.0f) * _gameWorld->getManifestationScoreValue()));
}

// Works on the already scaled score, so both factors multiply: a score of 155 with a coin factor
// of 0.5 gives 23.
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
    // Static, so the returned reference stays valid when there is no world.
    static const std::map<GOLDCOIN_TYPE, int> none;
    return _gameWorld ? _gameWorld->getCoinTypeCounts() : none;
}

int CPlayer::getOneCoinNum(GOLDCOIN_TYPE type) const {
    // A kind never picked up has no entry: it counts 0.
    const std::map<GOLDCOIN_TYPE, int>& counts = getCoinNumMap();
    auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

int CPlayer::changeGoldCoinNum(GOLDCOIN_TYPE type, int n) {
    const vexa::Value kind(type);
    // Sent before the tallies change, unlike the event at the end, which goes out once they are
    // updated.
    post(UEC_GAME, UEV_GAME_COINS_COLLECTED, &kind);
    if (_gameWorld) {
        // Kinds 7 and 8 add no coins or points, but still reach the per-kind tally below.
        if (type != 7 && type != 8) {
            _gameWorld->addGoldCoin(n);
            int points = type >= 0 && type <= 9 ? kCoinPoints[type] : 0;
            if (_gameWorld->isAwardLevel()) points *= 4;
            changeManifestationScore(static_cast<int>(static_cast<float>(points) * static_cast<float>(n)));
        }
        // Tallied once per call whatever n is: kind 0 with n = 2 in an award level adds 40 raw
        // points (5 * 4 * 2) and one tally call each for kinds 0 and 5.
        _gameWorld->addCoinTypeCount(type);
        if (int paired = pairedCoinType(type); paired >= 0) _gameWorld->addCoinTypeCount(paired);
    }
    post(UEC_COIN, UEV_COIN_COUNTS_CHANGED);
    return getGoldCoinPoint();
}

bool CPlayer::zrc_cTime() {
    // Works once, and only for role 3; a refused call leaves the flag as it is.
    if (_timeRewindSpent || getPlayerType() != 3) return false;
    _timeRewindSpent = true;
    if (_gameWorld) _gameWorld->setThisGameUseTime(std::max(0.0f, _gameWorld->getThisGameUseTime() - 6.0f));
    post(UEC_GAME, UEV_GAME_TIME_REWOUND);
    return true;
}

namespace {

// The tutorial's first run and the level after it revive for free and do not count.
bool tutorialRevives(CGameRecordDataMgr* record) {
    const int step = record ? record->getGuideStep() : 0;
    return step == 2 || step == 3;
}

} // namespace

int CPlayer::getResurgenceNeedGem() const {
    // The price doubles with each counted revive: 2, then 4, then 8.
    const int revives = _gameWorld ? _gameWorld->getReviveCount() : 0;
    // 2^31 no longer fits: a price that high is out of reach anyway.
    return revives >= 30 ? std::numeric_limits<int>::max() : 1 << (revives + 1);
}

// A negative result refuses the revive with nothing spent: -1 in a type 2 world, minus the price
// when gems fall short. A positive result is what was paid.
int CPlayer::resurgence() {
    CGameWorld* world = _gameWorld;
    if (!world) return 0;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const bool free = tutorialRevives(record);
    int result = 0;
    if (world->type() == 2) {
        if (world->getReviveCount() > 0 || !record || record->getItemNum(GIT_RESURGENCE) <= 0) return -1;
        record->subItem(GIT_RESURGENCE, 1);
        result = 1;
    } else if (world->type() == 1 && !free) {
        vexa::Configuration* config = vexa::Configuration::getInstance();
        // Without a configuration the limit is 0, which refuses every paid revive here.
        const int limit = config ? config->getValue("canResurgenceTime").asInt() : 0;
        if (world->getReviveCount() >= limit) return 0;
        const int cost = getResurgenceNeedGem();
        if (!record || cost > record->getGemNum()) return -cost;
        record->subGem(cost);
        result = cost;
    }
    _hp = _record ? _record->initHP : _hp;
    world->changeGameState(EGS_PLAYING);
    // Counted after the price was worked out, as the count sets the next price; free revives leave
    // it unchanged.
    if (!free) world->addReviveCount();
    vexa::ValueMap sprint{{"time", vexa::Value(3.0f)},
                          {"speed", vexa::Value(600)},
                          {"sprintType", vexa::Value(static_cast<int>(SPRINT_ITEM))}};
    // The event table passes a UEC_NAMED code on as the player event name, and the transition
    // table allows "resurgence" only from PS_DEAD, leading to PS_SPRINT.
    onUserEvent(USER_EVENTDATA(UEC_NAMED, vexa::Value("resurgence"), vexa::Value(std::move(sprint))));
    return result;
}
