/*
 * Turns one CSV row, a map from column name to text, into a typed record. fromCSVRow passes each
 * column to the reader for its member's type, and both number readers fetch their text through
 * field, so a missing column ends like an empty one. Bad text is not reported: a caller cannot
 * tell it from a real 0.
 */
#include "game/app/PLAYER_CONFIGDATA.h"

#include "game/app/GameHelpers.h"

#include <cfloat>
#include <climits>
#include <cstdlib>

namespace {

using Row = std::map<std::string, std::string>;

// Returns a reference into row or to the static empty string, so the result must not outlive row.
// The empty string is static because a reference to a local one would dangle.
const std::string& field(const Row& row, const char* column) {
    static const std::string kEmpty;
    auto it = row.find(column);
    return it == row.end() ? kEmpty : it->second;
}

// A field that is not a decimal number (empty, text, "nan", "inf", hexadecimal) reads as the
// field's default, 0.
float readFloat(const Row& row, const char* column) {
    double v = 0.0;
    if (!parseDecimal(field(row, column), v)) return 0.0f;
    // Narrowing a double beyond the float range is undefined; such values saturate.
    if (v > FLT_MAX) return FLT_MAX;
    // The lower bound is -FLT_MAX because FLT_MIN is the smallest positive normal float, not the
    // most negative one.
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

int readInt(const Row& row, const char* column) {
    long long v = 0;
    const std::string& text = field(row, column);
    if (!parseDecimalInteger(text, v)) {
        // A whole number written with a point ("700.0") is still that number; saturation
        // below keeps it in range.
        double d = 0.0;
        if (!parseDecimal(text, d)) return 0;
        // Both int limits are exact as doubles, so past these two tests the cast is defined. It
        // drops the fraction towards zero: "-2.9" gives -2.
        if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(d);
    }
    // Clamping has to come before the narrowing: 3000000000 becomes 2147483647 here, where a bare
    // cast would typically wrap to -1294967296.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

PLAYER_CONFIGDATA PLAYER_CONFIGDATA::fromCSVRow(const Row& row) {
    PLAYER_CONFIGDATA r;
// Each macro uses the member's name as the column name too, so renaming a member without its CSV
// column makes it silently read 0 or "".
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
