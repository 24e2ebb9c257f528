#include "game/player/items/CGameItem.h"

#include "engine/base/Configuration.h"

CGameItem::~CGameItem() = default;

bool CGameItem::initItemParm(CGameWorldObject*) {
    return true;
}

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

CGameItem* CGameItem::fromEventData(const vexa::Value& v) {
    if (!v.isPointer() || !v.asPointer()) return nullptr;
    return dynamic_cast<CGameItem*>(static_cast<vexa::Ref*>(v.asPointer()));
}
