/*
 * Sends a "startWannengyi" event whose duration is the player's own time for this kind or, failing
 * that, the stored one.
 */
#include "game/player/items/CGameItem_Wannengyi.h"

#include "game/app/PLAYER_CONFIGDATA.h"

#include <new>

CGameItem_Wannengyi* CGameItem_Wannengyi::create(float time) {
    auto* item = new (std::nothrow) CGameItem_Wannengyi();
    if (!item) return nullptr;
    item->_time = time;
    item->autorelease();
    return item;
}

bool CGameItem_Wannengyi::initItemParm(CGameWorldObject* owner) {
    if (!owner) {
        _time = getItemDefaultCon("Item_Wannengyi_time").asFloat();
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        _time = role->Item_Wannengyi_time;
    }
    return true;
}

bool CGameItem_Wannengyi::useItem(CGameWorldObject* owner, bool inner) {
    // Anything not above zero means no replacement: with 6 stored, answers of 0 and -1 both send
    // 6, and 8 sends 8.
    const float own = itemTimeOverride(owner, inner, GIT_WANNENGYI);
    return sendToOwner(owner, "startWannengyi",
                       vexa::ValueMap{{"time", vexa::Value(own > 0.0f ? own : _time)}});
}
