/*
 * Common ground for the power-ups: a use counter, a lookup of global defaults, pointer values for
 * event data, and helpers that resolve an owner and send it an event. A derived item fills its
 * fields in initItemParm, then packs them into a value map in useItem and passes that to
 * sendToOwner, whose answer is the owner's own.
 */
#include "game/player/items/CGameItem.h"

#include "game/app/USER_EVENTDATA.h"
#include "game/player/CPlayer.h"

#include "engine/base/Configuration.h"

#include <utility>

CGameItem::~CGameItem() = default;

bool CGameItem::initItemParm(CGameWorldObject*) {
    return true;
}

// With the default limit of 1 the first call raises the count from 0 to 1 and returns true; the
// second finds 1 >= 1 and returns false.
bool CGameItem::useItem(CGameWorldObject*, bool) {
    if (_useCount >= _canUseTime) return false;
    ++_useCount;
    return true;
}

vexa::Value CGameItem::getItemDefaultCon(const std::string& key) {
    vexa::Configuration* config = vexa::Configuration::getInstance();
    if (!config) return vexa::Value();
    const vexa::Value items = config->getValue("itemCon");
    if (items.getType() != vexa::Value::Type::MAP) return vexa::Value();
    return vexa::valueForKey(items.asValueMap(), key);
}

vexa::Value CGameItem::toEventData(CGameItem* item) {
    // Through the common base, so that fromEventData can check the kind of what it gets.
    return vexa::Value(static_cast<void*>(static_cast<vexa::Ref*>(item)));
}

// The void pointer must go back to Ref, the exact type toEventData stored, before the dynamic_cast
// can test the kind. The item must still be alive, since the value holds no reference.
CGameItem* CGameItem::fromEventData(const vexa::Value& v) {
    if (!v.isPointer() || !v.asPointer()) return nullptr;
    return dynamic_cast<CGameItem*>(static_cast<vexa::Ref*>(v.asPointer()));
}

CPlayer* CGameItem::playerOf(CGameWorldObject* owner) {
    if (!owner || owner->getObjectType() != OT_PLAYER) return nullptr;
    return dynamic_cast<CPlayer*>(owner);
}

const PLAYER_CONFIGDATA* CGameItem::roleRecordOf(CGameWorldObject* owner) {
    CPlayer* player = playerOf(owner);
    return player ? player->getPlayerConfig() : nullptr;
}

float CGameItem::itemTimeOverride(CGameWorldObject* owner, bool inner, GAME_ITEM_TYPE type) {
    CPlayer* player = inner ? nullptr : playerOf(owner);
    return player ? player->getItemTime(type) : -1.0f;
}

bool CGameItem::sendToOwner(CGameWorldObject* owner, const char* name, vexa::ValueMap data) {
    if (!owner) return false;
    return owner->onUserEvent(USER_EVENTDATA(UEC_NAMED, vexa::Value(name), vexa::Value(std::move(data))));
}
