/*
 * Holds a duration and a coin multiple and sends both in one "startGoldCoinTran" event. Calling
 * initItemParm after create replaces both values when a source is found, so the order of the two
 * decides which numbers are used.
 */
#include "game/player/items/CGameItem_GoldCoinTran.h"

#include "game/app/PLAYER_CONFIGDATA.h"

#include <new>

CGameItem_GoldCoinTran* CGameItem_GoldCoinTran::create(float time, float multipleNum) {
    auto* item = new (std::nothrow) CGameItem_GoldCoinTran();
    if (!item) return nullptr;
    item->_time = time;
    item->_multipleNum = multipleNum;
    item->autorelease();
    return item;
}

bool CGameItem_GoldCoinTran::initItemParm(CGameWorldObject* owner) {
    if (!owner) {
        _time = getItemDefaultCon("Item_CoinTran_time").asFloat();
        // The global multiple is read as an integer and widened, while the role's is copied
        // unchanged.
        _multipleNum = static_cast<float>(getItemDefaultCon("Item_CoinTran_multiple").asInt());
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        _time = role->Item_CoinTran_time;
        _multipleNum = role->Item_CoinTran_multiple;
    }
    return true;
}

bool CGameItem_GoldCoinTran::useItem(CGameWorldObject* owner, bool inner) {
    if (!CGameItem::useItem(owner, inner)) return false;
    // With a stored time of 10, an answer of 12 sends 12 and an answer of -1 sends 10.
    const float own = itemTimeOverride(owner, inner, GIT_GOLDCOIN_TRAN);
    return sendToOwner(owner, "startGoldCoinTran",
                       vexa::ValueMap{{"time", vexa::Value(own > 0.0f ? own : _time)},
                                      {"multipleNum", vexa::Value(_multipleNum)}});
}
