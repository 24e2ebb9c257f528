#include "game/app/CBlockConData.h"

#include "engine/io/FileUtils.h"

#include <cmath>

bool CBlockConData::init() {
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    _config = fu ? fu->getValueMapFromFile(kFileName) : vexa::ValueMap();
    return !_config.empty();
}

const char* CBlockConData::getSectionName(MapBlockType type) {
    const MapBlockKind* kind = findMapBlockKind(type);
    return kind ? kind->configSection : "";
}

vexa::Value CBlockConData::getBlockConfig(MapBlockType type, const std::string& key) const {
    const char* section = getSectionName(type);
    if (!*section) return vexa::Value();
    auto it = _config.find(section);
    if (it == _config.end() || it->second.getType() != vexa::Value::Type::MAP) return vexa::Value();
    const vexa::Value& v = vexa::valueForKey(it->second.asValueMap(), key);
    // The property-list reader takes <real>nan</real> and <real>inf</real>; they are no numbers
    // a block can use, so such a value counts as not given.
    if (v.isFloat() && !std::isfinite(v.asDouble())) return vexa::Value();
    return v;
}
