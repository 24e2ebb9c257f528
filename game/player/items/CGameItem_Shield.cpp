/*
 * Packs a duration, a hit count and an arm flag into one "startShield" event. Unlike the magnet,
 * it does not ask the player for a time of its own, so the stored time is what goes out.
 */
#include "game/player/items/CGameItem_Shield.h"

#include "game/app/PLAYER_CONFIGDATA.h"

#include <new>

CGameItem_Shield* CGameItem_Shield::create(float shieldTime, bool showArm, int shieldNum) {
    auto* item = new (std::nothrow) CGameItem_Shield();
    if (!item) return nullptr;
    item->_shieldTime = shieldTime;
    item->_showArm = showArm;
    item->_shieldNum = shieldNum;
    item->autorelease();
    return item;
}

// Time and hits are replaced together, so calling this on a shield made with an endless time gives
// it the configured limit. The arm flag is left alone.
bool CGameItem_Shield::initItemParm(CGameWorldObject* owner) {
    if (!owner) {
        _shieldTime = getItemDefaultCon("Item_Shield_time").asFloat();
        _shieldNum = getItemDefaultCon("Item_Shield_num").asInt();
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        _shieldTime = role->Item_Shield_time;
        _shieldNum = role->Item_Shield_num;
    }
    return true;
}

bool CGameItem_Shield::useItem(CGameWorldObject* owner, bool inner) {
    // Counted before sending, so the use is spent whatever the owner answers.
    if (!CGameItem::useItem(owner, inner)) return false;
    return sendToOwner(owner, "startShield",
                       vexa::ValueMap{{"shieldTime", vexa::Value(_shieldTime)},
                                      {"shieldNum", vexa::Value(_shieldNum)},
                                      {"showArm", vexa::Value(_showArm)}});
}
