/*
 * Asks the player for a sprint through an "itemSprint" event with time, speed and type. The type
 * is not read from configuration, so it stays SPRINT_ITEM unless setsprintType is called.
 */
#include "game/player/items/CGameItem_sprint.h"

#include "game/app/PLAYER_CONFIGDATA.h"

#include <new>

CGameItem_sprint* CGameItem_sprint::create() {
    auto* item = new (std::nothrow) CGameItem_sprint();
    if (item) item->autorelease();
    return item;
}

// Values set by the caller must come after this call, because initItemParm overwrites the time and
// speed that create left.
CGameItem_sprint* CGameItem_sprint::createItem(CGameWorldObject* owner) {
    CGameItem_sprint* item = create();
    return item && item->initItemParm(owner) ? item : nullptr;
}

bool CGameItem_sprint::initItemParm(CGameWorldObject* owner) {
    if (!owner) {
        _time = getItemDefaultCon("Item_Sprint_time").asFloat();
        _speed = static_cast<float>(getItemDefaultCon("Item_Sprint_speed").asInt());
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        _time = role->Item_Sprint_time;
        _speed = role->Item_Sprint_speed;
    }
    return true;
}

bool CGameItem_sprint::useItem(CGameWorldObject* owner, bool inner) {
    if (!CGameItem::useItem(owner, inner)) return false;
    // The stored time is sent without asking the player, so a composite item must set its duration
    // before this runs.
    return sendToOwner(owner, "itemSprint",
                       vexa::ValueMap{{"time", vexa::Value(_time)},
                                      {"speed", vexa::Value(_speed)},
                                      {"sprintType", vexa::Value(static_cast<int>(_sprintType))}});
}
