/*
 * Starts the player's magnet from a stored time and arm flag, either on its own or as a part of
 * the fly shoe. Configuration changes the time only; the arm flag keeps its default until
 * setShowArm is called.
 */
#include "game/player/items/CGameItem_Magnet.h"

#include "game/app/PLAYER_CONFIGDATA.h"

#include <new>

CGameItem_Magnet* CGameItem_Magnet::create() {
    auto* item = new (std::nothrow) CGameItem_Magnet();
    if (item) item->autorelease();
    return item;
}

CGameItem_Magnet* CGameItem_Magnet::createItem(CGameWorldObject* owner) {
    CGameItem_Magnet* item = create();
    // A failed item is simply dropped, because create has already autoreleased it.
    return item && item->initItemParm(owner) ? item : nullptr;
}

bool CGameItem_Magnet::initItemParm(CGameWorldObject* owner) {
    if (!owner) {
        _time = getItemDefaultCon("Item_Magent_time").asFloat();
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        _time = role->Item_Magent_time;
    }
    return true;
}

bool CGameItem_Magnet::useItem(CGameWorldObject* owner, bool inner) {
    if (!CGameItem::useItem(owner, inner)) return false;
    // As an inner part this gives -1, so the shoe's time is sent instead of the player's magnet
    // time.
    const float own = itemTimeOverride(owner, inner, GIT_MAGNET);
    return sendToOwner(owner, "startMagnet",
                       vexa::ValueMap{{"magnetTime", vexa::Value(own > 0.0f ? own : _time)},
                                      {"showArm", vexa::Value(_showArm)}});
}
