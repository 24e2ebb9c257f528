#include "game/app/CBlockConData.h"

#include "engine/io/FileUtils.h"

#include <cmath>

bool CBlockConData::init() {
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    _config = fu ? fu->getValueMapFromFile(kFileName) : vexa::ValueMap();
    return !_config.empty();
}

const char* CBlockConData::getSectionName(MapBlockType type) {
    switch (type) {
    case MBT_FLOOR: return "blockFloorConfig";
    case MBT_PEDAL: return "blockPedalConfig";
    case MBT_SPRING: return "blockSpringConfig";
    case MBT_ONCE_PEDAL: return "blockOncePedalConfig";
    case MBT_MOVEABLE: return "blockMoveableConfig";
    case MBT_FLICKER: return "blockFickerConfig";
    case MBT_THORN: return "blockThornConfig";
    case MBT_SLIDEWAY: return "blockSlideWayConfig";
    case MBT_THORN_BALL: return "blockThronBallConfig";
    case MBT_AEROLITE_SPAWN: return "blockAeroliteSpawnConfig";
    case MBT_SHAKE_BOARD: return "blockShakeBoardConfig";
    case MBT_FLIP_PEDAL: return "blockFilpPedalConfig";
    case MBT_STOVE_PEDAL: return "blockStovePedalConfig";
    case MBT_CONVERT_LAYER: return "blockConvertlayerConfig";
    case MBT_SHAKE_ROPE: return "blockShakeRopeConfig";
    case MBT_THORN_PEDAL: return "blockThornPedalConfig";
    default: return "";
    }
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
