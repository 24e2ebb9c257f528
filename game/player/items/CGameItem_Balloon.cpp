/*
 * Carries a duration from create, a setter or initItemParm to the player as a "startBalloonMove"
 * event. The time is read when useItem runs, so the last value written before that is the one
 * sent.
 */
#include "game/player/items/CGameItem_Balloon.h"

#include "game/app/PLAYER_CONFIGDATA.h"

#include <new>

CGameItem_Balloon* CGameItem_Balloon::create(float time) {
    auto* item = new (std::nothrow) CGameItem_Balloon();
    if (!item) return nullptr;
    item->_time = time;
    item->autorelease();
    return item;
}

// A player without a role record is treated like a non-player owner: the time stays and the answer
// is still true.
bool CGameItem_Balloon::initItemParm(CGameWorldObject* owner) {
    if (!owner) {
        _time = getItemDefaultCon("Item_Balloon_time").asFloat();
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        _time = role->Item_Balloon_time;
    }
    return true;
}

bool CGameItem_Balloon::useItem(CGameWorldObject* owner, bool inner) {
    // The player has no balloon time (its answer is always -1), so the item's own time goes.
    const float own = itemTimeOverride(owner, inner, GIT_BALLOON);
    return sendToOwner(owner, "startBalloonMove",
                       vexa::ValueMap{{"time", vexa::Value(own > 0.0f ? own : _time)}});
}
