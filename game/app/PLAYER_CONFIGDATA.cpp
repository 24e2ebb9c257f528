#include "game/app/PLAYER_CONFIGDATA.h"

#include <cfloat>
#include <climits>
#include <cstdlib>

namespace {

using Row = std::map<std::string, std::string>;

const std::string& field(const Row& row, const char* column) {
    static const std::string kEmpty;
    auto it = row.find(column);
    return it == row.end() ? kEmpty : it->second;
}

float readFloat(const Row& row, const char* column) {
    const std::string& text = field(row, column);
    if (text.empty()) return 0.0f;
    // strtod reads the C locale's decimal point unless the program changed the locale,
    // which the game never does.
    const double v = std::strtod(text.c_str(), nullptr);
    // Narrowing a double beyond the float range is undefined; such values saturate.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

int readInt(const Row& row, const char* column) {
    const std::string& text = field(row, column);
    if (text.empty()) return 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

PLAYER_CONFIGDATA PLAYER_CONFIGDATA::fromCSVRow(const Row& row) {
    PLAYER_CONFIGDATA r;
#define HOPLA_INT(name) r.name = readInt(row, #name)
#define HOPLA_FLOAT(name) r.name = readFloat(row, #name)
#define HOPLA_TEXT(name) r.name = field(row, #name)
    HOPLA_INT(playerType);
    HOPLA_FLOAT(jumpSpeed);
    HOPLA_FLOAT(jumpHeight);
    HOPLA_FLOAT(twoJumpHeight);
    HOPLA_FLOAT(twoJumpSpeed);
    HOPLA_FLOAT(xSpeed);
    HOPLA_FLOAT(playerDownAddSpeed);
    HOPLA_FLOAT(playerDownStartSpeed);
    HOPLA_TEXT(armatureSpineJsonPath);
    HOPLA_TEXT(armatureSpineAtlasPath);
    HOPLA_FLOAT(initHP);
    HOPLA_FLOAT(Item_Magent_time);
    HOPLA_INT(Item_Shield_num);
    HOPLA_FLOAT(Item_Shield_time);
    HOPLA_FLOAT(Item_CoinTran_time);
    HOPLA_FLOAT(Item_CoinTran_multiple);
    HOPLA_FLOAT(Item_Sprint_time);
    HOPLA_FLOAT(Item_Sprint_speed);
    HOPLA_FLOAT(Item_Flyshoe_time);
    HOPLA_FLOAT(Item_Flyshoe_speed);
    HOPLA_FLOAT(Item_Balloon_time);
    HOPLA_FLOAT(Item_Wannengyi_time);
    HOPLA_FLOAT(Item_TimeFreeze_time);
    HOPLA_TEXT(motionStreakImgPath);
    HOPLA_FLOAT(item_magnetBaseTime);
    HOPLA_FLOAT(item_magnetAdditionTime);
    HOPLA_FLOAT(item_flyshoeBaseTime);
    HOPLA_FLOAT(item_flyshoeAdditionTime);
    HOPLA_FLOAT(item_wannengyiBaseTime);
    HOPLA_FLOAT(item_wannengyiAdditionTime);
    HOPLA_FLOAT(item_coinBaseTime);
    HOPLA_FLOAT(item_coinAdditionTime);
    HOPLA_TEXT(desc);
    HOPLA_INT(buyPrice);
    HOPLA_INT(unlockType);
    HOPLA_INT(buyPrice2);
    HOPLA_INT(unlockType2);
    HOPLA_TEXT(upgradePrice);
    HOPLA_FLOAT(baseManifestationFactor);
    HOPLA_FLOAT(ManifestationFactorAddition);
    HOPLA_FLOAT(baseCoinFactor);
    HOPLA_FLOAT(CoinFactorAddition);
    HOPLA_TEXT(additionSkillDesc);
    HOPLA_TEXT(unlockInfoStr);
#undef HOPLA_INT
#undef HOPLA_FLOAT
#undef HOPLA_TEXT
    return r;
}
