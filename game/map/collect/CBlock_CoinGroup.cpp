/*
 * Adds up the worth of a group's coins once, at init, and pays a share of it when the last block
 * is removed. Three totals are kept side by side, and the world picks one at the moment of
 * payment, so a coin whose type changes after init does not alter the bonus.
 */
#include "game/map/collect/CBlock_CoinGroup.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/map/collect/CBlock_goldCoin.h"
#include "game/map/collect/GoldCoinKinds.h"
#include "game/world/CGameWorld.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <cmath>
#include <new>

CBlock_CoinGroup* CBlock_CoinGroup::create() {
    auto* g = new (std::nothrow) CBlock_CoinGroup();
    if (g) g->autorelease();
    return g;
}

bool CBlock_CoinGroup::init(vexa::Node* node) {
    if (!CBlockGroup::init(node)) return false;
    // Summed after the group's parameters reached the coins, so a "coinType" of the group
    // changes the bonus along with the coins.
    _plainTotal = _awardTotal = _endlessAwardTotal = 0.0f;
    for (CBaseMapBlock* block : _insideBlocks) {
        auto* coin = dynamic_cast<CBlock_goldCoin*>(block);
        // A block that is not a coin, or a coin of an unknown type, counts as 0.
        const GoldCoinKind* kind = coin ? findGoldCoinKind(coin->getCoinType()) : nullptr;
        const float v = kind ? static_cast<float>(kind->groupValue) : 0.0f;
        _plainTotal += v;
        _awardTotal += 4.0f * v;
        _endlessAwardTotal += 2.0f * v;
    }
    return true;
}

// With a plain total of 25 this gives floor(2.5) = 2, in an award level floor(10) = 10, and in an
// endless one 5.
float CBlock_CoinGroup::getBonus() const {
    const bool award = _gameWorld && _gameWorld->isAwardLevel();
    const bool endless = _gameWorld && _gameWorld->type() == 2;
    const float total = award ? (endless ? _endlessAwardTotal : _awardTotal) : _plainTotal;
    return std::floor(0.1f * total);
}

void CBlock_CoinGroup::removeInsideBlock(CBaseMapBlock* block) {
    // Must be tested while the block is still listed; a block from elsewhere pays nothing.
    const bool last = _insideBlocks.size() == 1 && _insideBlocks.front() == block;
    if (last) {
        vexa::RefPtr<CBlock_CoinGroup> keep(this); // a listener may end the run
        if (CEventMgr* bus = CEventMgr::getInstance()) {
            bus->dispatchUserEventImm(
                USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_COIN_GROUP_DONE, vexa::Value(getBonus())));
            bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_GROUP_COIN_TAKEN));
        }
    }
    CBlockGroup::removeInsideBlock(block);
}
