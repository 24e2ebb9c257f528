#pragma once
// RecordKeys: every key of the player record, as one table. A row names the key in the store,
// the kind its text is written as and the default its reader passes while the key is absent
// (as the text that default formats to, so "1.000000" for the float 1.0). The keys built from
// a stem and a number (role levels, item stock, task records, level stars, role skins) are
// functions below. Only CGameRecordDataMgr reads and writes the store; other code names keys
// through this table and reads them through the manager's typed or named accessors.

#include <string>

/** What a record value's text is (the store itself holds only enciphered text). */
enum class RECORD_VALUE_KIND { BOOL, INT, FLOAT, STRING };

/** One fixed key of the record. */
struct RECORD_KEY {
    const char* key;
    RECORD_VALUE_KIND kind;
    /** The reader's default as its text; null for the one key whose default is the current
     *  server time (the last power recovery step). */
    const char* defaultText;
};

namespace recordkey {

using K = RECORD_VALUE_KIND;

// clang-format off
//                          name                    key                              kind       default      meaning
inline constexpr RECORD_KEY FIRST_RUN              {"sk_akfdjqeiqriqonnmvvrdmjh",   K::INT,    "0"};        // 1 once the first-run values exist
inline constexpr RECORD_KEY GOLD                   {"sk_b1232",                     K::INT,    "0"};        // 500 after the first run
inline constexpr RECORD_KEY GEM                    {"sk_ppp121",                    K::INT,    "0"};        // 8 after the first run
inline constexpr RECORD_KEY POWER                  {"sk_dadjkfla1",                 K::INT,    "0"};        // 10 after the first run
inline constexpr RECORD_KEY LAST_RECOVER_POWER_TIME{"sk_ieioqernqwen",              K::INT,    nullptr};    // s: last recovery step; default now
inline constexpr RECORD_KEY LAST_DAY_POWER_TIME    {"sk_iekrmek2",                  K::INT,    "1"};        // s: last daily power refill
inline constexpr RECORD_KEY SELECT_PLAYER          {"sk_cza123",                    K::INT,    "1"};        // the role that plays
inline constexpr RECORD_KEY NEWEST_LEVEL           {"sk_dsd4",                      K::STRING, "1-1"};      // newest level, chapter-level
inline constexpr RECORD_KEY ENDLESS_BEST           {"sk_adas21",                    K::INT,    "0"};        // endless high score
inline constexpr RECORD_KEY MUSIC_VOLUME           {"sk_dafwq4",                    K::FLOAT,  "1.000000"}; // 0.0 .. 1.0
inline constexpr RECORD_KEY EFFECT_VOLUME          {"sk_adpm12",                    K::FLOAT,  "1.000000"}; // 0.0 .. 1.0
inline constexpr RECORD_KEY LAST_ATTENDANCE_TIME   {"sk_mkijad3",                   K::INT,    "0"};        // s: last sign-in
inline constexpr RECORD_KEY ATTENDANCE_COUNT       {"sk_adeefljd3",                 K::INT,    "0"};        // sign-ins this month
inline constexpr RECORD_KEY ATTENDANCE_INFO        {"sk_adkflja1",                  K::STRING, ""};         // the month's awards, "#"
inline constexpr RECORD_KEY ATTENDANCE_SETUP_TIME  {"sk_adkfljd2",                  K::INT,    "0"};        // s: award list set up
inline constexpr RECORD_KEY LOTTERY_FREE_DRAWS     {"sk_cnvh1dadfnkeqpoeiowrkn",    K::INT,    "0"};        // free draws available
inline constexpr RECORD_KEY LAST_LOTTERY_TIME      {"sk_cnvhrnbdmadkljfqer121",     K::INT,    "0"};        // s: free draw granted or used
inline constexpr RECORD_KEY MXJ_AWARD_WAITING      {"sk_qerqazxcvzsdklkjm",         K::BOOL,   "false"};    // privilege award to collect
inline constexpr RECORD_KEY MXJ_AWARD_TIME         {"sk_iemnrmdpaqejrqndle",        K::INT,    "0"};        // s: privilege award offered
inline constexpr RECORD_KEY LAST_SHARE_TIME        {"sk_cnoeiowrdkalfieqajfkn",     K::INT,    "0"};        // s: last rewarded share
inline constexpr RECORD_KEY DAY_TASK_TIME          {"sk_mnzknczknje",               K::INT,    "0"};        // s: daily tasks drawn
inline constexpr RECORD_KEY GUIDE_STEP             {"sk_cnkkldaifnkern",            K::INT,    "1"};        // tutorial step
inline constexpr RECORD_KEY RIVAL_PORTRAITS        {"sk_ioqewkrnknzcnvklqjehrnb",   K::STRING, ""};         // ten portrait numbers, "#"
// First-meeting hints still to be shown (written false once shown), guide types 10 .. 15.
inline constexpr RECORD_KEY HINT_ITEM              {"block_item_haha_11",           K::BOOL,   "true"};     // the first item box
inline constexpr RECORD_KEY HINT_BOSS_3            {"block_monsterBoss_haha_666",   K::BOOL,   "true"};     // the third boss
inline constexpr RECORD_KEY HINT_PEDAL_MONSTER     {"block_monsterpp_haha_33",      K::BOOL,   "true"};     // the pedal walker
inline constexpr RECORD_KEY HINT_BOMB              {"block_monsterBomb_haha_22",    K::BOOL,   "true"};     // the bomb monster
inline constexpr RECORD_KEY HINT_FLY               {"block_monsterfly_haha_44",     K::BOOL,   "true"};     // the mechanical fly
inline constexpr RECORD_KEY HINT_CABRITE           {"block_monstercabrite_haha_55", K::BOOL,   "true"};     // the mechanical cabrite

/** Every fixed key, in the order of the table above. */
inline constexpr const RECORD_KEY* kAll[] = {
    &FIRST_RUN, &GOLD, &GEM, &POWER, &LAST_RECOVER_POWER_TIME, &LAST_DAY_POWER_TIME, &SELECT_PLAYER,
    &NEWEST_LEVEL, &ENDLESS_BEST, &MUSIC_VOLUME, &EFFECT_VOLUME, &LAST_ATTENDANCE_TIME, &ATTENDANCE_COUNT,
    &ATTENDANCE_INFO, &ATTENDANCE_SETUP_TIME, &LOTTERY_FREE_DRAWS, &LAST_LOTTERY_TIME, &MXJ_AWARD_WAITING,
    &MXJ_AWARD_TIME, &LAST_SHARE_TIME, &DAY_TASK_TIME, &GUIDE_STEP, &RIVAL_PORTRAITS,
    &HINT_ITEM, &HINT_BOSS_3, &HINT_PEDAL_MONSTER, &HINT_BOMB, &HINT_FLY, &HINT_CABRITE,
};
// clang-format on

// ---- keys built from a stem and a number --------------------------------------------------
inline constexpr char ROLE_LV_STEM[] = "sk_dakdjfa21";
inline constexpr char ITEM_STOCK_STEM[] = "sk_aeafjfljd3";
inline constexpr char GROW_TASK_STEM[] = "sk_jafkldmfked";
inline constexpr char DAY_TASK_STEM[] = "sk_ioejijreq";
inline constexpr char LEVEL_STAR_SUFFIX[] = "__starr";
inline constexpr char ROLE_SKIN_DEFAULT[] = "skin_1";

/** The level of role (int; 0 = not owned): "sk_dakdjfa21-p-<role>". */
std::string roleLv(int role);
/** The default of roleLv(role): 1 for role 1, 0 for every other role. */
int roleLvDefault(int role);
/** The stock of item type (a GAME_ITEM_TYPE value; int): "sk_aeafjfljd3__<type>". */
std::string itemStock(int itemType);
/** The record text of grow task id (string, default ""): "sk_jafkldmfked__<id>". */
std::string growTask(int taskId);
/** The record text of daily task id (string, default ""): "sk_ioejijreq__<id>". */
std::string dayTask(int taskId);
/** The best stars of a story level (int 0..3, default 0): the level name, then "__starr". */
std::string levelStar(const std::string& levelName);
/** The skin chosen for role (string, default "skin_1"): "keyRoleSkinName_<role>". */
std::string roleSkin(int role);

} // namespace recordkey
