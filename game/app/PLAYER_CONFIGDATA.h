#pragma once
// PLAYER_CONFIGDATA: one role's row of the role table "playerInfo.csv" (CPlayerConData owns
// the table). Every field is filled from the CSV column of the same name; a missing or empty
// column gives 0 or "". Speeds and heights are in world points (per second), times in
// seconds; the two fall values are signed (negative = downwards).

#include <map>
#include <string>

struct PLAYER_CONFIGDATA {
    int playerType = 0; // the role id, key of the table
    float jumpSpeed = 0.0f;
    float jumpHeight = 0.0f;
    float twoJumpHeight = 0.0f;
    float twoJumpSpeed = 0.0f;
    float xSpeed = 0.0f;
    float playerDownAddSpeed = 0.0f;   // points per second squared
    float playerDownStartSpeed = 0.0f; // points per second
    std::string armatureSpineJsonPath;
    std::string armatureSpineAtlasPath;
    float initHP = 0.0f;
    float Item_Magent_time = 0.0f;
    int Item_Shield_num = 0;
    float Item_Shield_time = 0.0f;
    float Item_CoinTran_time = 0.0f;
    float Item_CoinTran_multiple = 0.0f;
    float Item_Sprint_time = 0.0f;
    float Item_Sprint_speed = 0.0f;
    float Item_Flyshoe_time = 0.0f;
    float Item_Flyshoe_speed = 0.0f;
    float Item_Balloon_time = 0.0f;
    float Item_Wannengyi_time = 0.0f;
    float Item_TimeFreeze_time = 0.0f;
    std::string motionStreakImgPath;
    float item_magnetBaseTime = 0.0f;
    float item_magnetAdditionTime = 0.0f;
    float item_flyshoeBaseTime = 0.0f;
    float item_flyshoeAdditionTime = 0.0f;
    float item_wannengyiBaseTime = 0.0f;
    float item_wannengyiAdditionTime = 0.0f;
    float item_coinBaseTime = 0.0f;
    float item_coinAdditionTime = 0.0f;
    std::string desc;
    int buyPrice = 0;
    int unlockType = 0; // 0 no offer, 1 growth task, 2 gold, 3 gems, 4 owned by everyone
    int buyPrice2 = 0;
    int unlockType2 = 0;
    std::string upgradePrice; // "#"-separated gold prices, entry i: level i -> i + 1
    float baseManifestationFactor = 0.0f;
    float ManifestationFactorAddition = 0.0f;
    float baseCoinFactor = 0.0f;
    float CoinFactorAddition = 0.0f;
    std::string additionSkillDesc;
    std::string unlockInfoStr;

    /** The record of one CSV row (column name -> field text). Numbers are read as C decimal
     *  numbers from the start of the field (reals in double precision, then narrowed);
     *  text that is not a number reads as 0, integers out of range saturate. */
    static PLAYER_CONFIGDATA fromCSVRow(const std::map<std::string, std::string>& row);
};
