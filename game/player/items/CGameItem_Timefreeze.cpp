/*
 * Sends the stored duration as a "startTimeFreeze" event. The inner flag is ignored and the player
 * is not asked for a time of its own, so create, setTime or initItemParm alone decides the length.
 */
#include "game/player/items/CGameItem_Timefreeze.h"

#include "game/app/PLAYER_CONFIGDATA.h"

#include <new>

CGameItem_Timefreeze* CGameItem_Timefreeze::create(float time) {
    auto* item = new (std::nothrow) CGameItem_Timefreeze();
    if (!item) return nullptr;
    item->_time = time;
    item->autorelease();
    return item;
}

bool CGameItem_Timefreeze::initItemParm(CGameWorldObject* owner) {
    if (!owner) {
        _time = getItemDefaultCon("Item_TimeFreeze_time").asFloat();
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        _time = role->Item_TimeFreeze_time;
    }
    return true;
}

bool CGameItem_Timefreeze::useItem(CGameWorldObject* owner, bool) {
    return sendToOwner(owner, "startTimeFreeze", vexa::ValueMap{{"time", vexa::Value(_time)}});
}
