/*
 * Combines a sprint and a magnet into one power-up that sends no event of its own: useItem hands
 * the owner to both inner items and they send theirs. The time is written to both together, so
 * they start with the same duration.
 */
#include "game/player/items/CGameItemFlyshoe.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/CPlayer.h"

#include <new>

CGameItemFlyshoe* CGameItemFlyshoe::create() {
    auto* item = new (std::nothrow) CGameItemFlyshoe();
    if (!item) return nullptr;
    // Handed to the autorelease pool before the inner items are made, so the early return below
    // leaks nothing.
    item->autorelease();
    item->_sprint = CGameItem_sprint::createItem(nullptr);
    item->_magnet = CGameItem_Magnet::createItem(nullptr);
    if (!item->_sprint || !item->_magnet) return nullptr;
    // These setters must follow createItem, which has just filled the same times and speed from
    // the global configuration.
    item->_magnet->setTime(4.0f);
    item->_magnet->setShowArm(false);
    item->_sprint->setspeed(600.0f);
    item->_sprint->settime(4.0f);
    item->_sprint->setsprintType(SPRINT_SMALL);
    return item;
}

bool CGameItemFlyshoe::initItemParm(CGameWorldObject* owner) {
    if (!_sprint || !_magnet) return false;
    float time = 0.0f;
    float speed = 0.0f;
    if (!owner) {
        time = getItemDefaultCon("Item_Flyshoe_time").asFloat();
        speed = getItemDefaultCon("Item_Flyshoe_speed").asFloat();
    } else if (const PLAYER_CONFIGDATA* role = roleRecordOf(owner)) {
        time = role->Item_Flyshoe_time;
        speed = role->Item_Flyshoe_speed;
    } else {
        return true;
    }
    _sprint->settime(time);
    _magnet->setTime(time);
    _sprint->setspeed(speed);
    return true;
}

// The player's shoe time is asked for here because the parts are used as inner and skip their own
// override: an answer of 5 gives both 5 s, while 0 or -1 leaves the stored time. The shoe's own
// counter is not touched; a second use is refused by the sprint's count.
bool CGameItemFlyshoe::useItem(CGameWorldObject* owner, bool) {
    if (!_sprint || !_magnet) return false;
    if (CPlayer* player = playerOf(owner)) {
        const float own = player->getItemTime(GIT_FLYSHOE);
        if (own > 0.0f) {
            _sprint->settime(own);
            _magnet->setTime(own);
        }
    }
    // The magnet comes only with a sprint the player took, so one cannot run without the other.
    if (!_sprint->useItem(owner, true)) return false;
    return _magnet->useItem(owner, true);
}
