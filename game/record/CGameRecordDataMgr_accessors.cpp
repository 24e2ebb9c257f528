// CGameRecordDataMgr: the named accessors, each one key of RecordKeys.h read or written
// through the typed access.
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CPlayerConData.h"
#include "game/app/GameHelpers.h"
#include "game/record/RecordKeys.h"
#include "game/record/RecordValueText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

int saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string stringDefault(const RECORD_KEY& k) {
    return k.defaultText ? k.defaultText : "";
}

int intDefault(const RECORD_KEY& k) {
    return k.defaultText ? recordIntOfText(k.defaultText) : 0;
}

} // namespace

int CGameRecordDataMgr::addAmount(const char* key, int defaultValue, int64_t delta) {
    const int v = saturate(static_cast<int64_t>(getIntegerForKey(key, defaultValue)) + delta);
    setIntegerForKey(key, v);
    return v;
}

int CGameRecordDataMgr::subAmount(const char* key, int defaultValue, int n) {
    const int64_t have = getIntegerForKey(key, defaultValue);
    const int v = saturate(std::max<int64_t>(0, have - std::llabs(static_cast<long long>(n))));
    setIntegerForKey(key, v);
    return v;
}

// ---- gold, gems, power -----------------------------------------------------------------

int CGameRecordDataMgr::getGoldNum() {
    return readInt(recordkey::GOLD);
}

int CGameRecordDataMgr::addGold(int n) {
    return addAmount(recordkey::GOLD.key, intDefault(recordkey::GOLD), n);
}

int CGameRecordDataMgr::subGold(int n) {
    return subAmount(recordkey::GOLD.key, intDefault(recordkey::GOLD), n);
}

int CGameRecordDataMgr::getGemNum() {
    return readInt(recordkey::GEM);
}

int CGameRecordDataMgr::addGem(int n) {
    return addAmount(recordkey::GEM.key, intDefault(recordkey::GEM), n);
}

int CGameRecordDataMgr::subGem(int n) {
    return subAmount(recordkey::GEM.key, intDefault(recordkey::GEM), n);
}

int CGameRecordDataMgr::getPower() {
    return readInt(recordkey::POWER);
}

// ---- roles -----------------------------------------------------------------------------

int CGameRecordDataMgr::getSelectPlayer() {
    return readInt(recordkey::SELECT_PLAYER);
}

void CGameRecordDataMgr::changeSelectPlayer(int role) {
    writeInt(recordkey::SELECT_PLAYER, role);
}

int CGameRecordDataMgr::getRoleLv(int role) {
    int level = getIntegerForKey(recordkey::roleLv(role).c_str(), recordkey::roleLvDefault(role));
    if (level < 1) {
        // A role every player has counts as owned whatever its stored level.
        const CPlayerConData* roles = CPlayerConData::_singleton;
        const PLAYER_CONFIGDATA* config = roles ? roles->getPlayerCon(role) : nullptr;
        if (config && config->unlockType == 4) level = 1;
    }
    return level;
}

std::string CGameRecordDataMgr::getRoleSkinName(int role) {
    return getStringForKey(recordkey::roleSkin(role).c_str(), recordkey::ROLE_SKIN_DEFAULT);
}

void CGameRecordDataMgr::changeRoleSkinName(int role, const std::string& skin) {
    setStringForKey(recordkey::roleSkin(role).c_str(), skin);
}

// ---- levels ----------------------------------------------------------------------------

int CGameRecordDataMgr::getLevelStarNum(const std::string& levelName) {
    return getIntegerForKey(recordkey::levelStar(levelName).c_str(), 0);
}

std::string CGameRecordDataMgr::getNewestLevelName() {
    return getStringForKey(recordkey::NEWEST_LEVEL.key, stringDefault(recordkey::NEWEST_LEVEL));
}

void CGameRecordDataMgr::changeNewestLevelName(const std::string& name) {
    setStringForKey(recordkey::NEWEST_LEVEL.key, name);
}

std::pair<int, int> CGameRecordDataMgr::getNewestLevel() {
    const std::vector<std::string> parts = splitStr(getNewestLevelName(), "-");
    const int chapter = parts.size() > 0 ? recordIntOfText(parts[0]) : 0;
    const int level = parts.size() > 1 ? recordIntOfText(parts[1]) : 0;
    return {level, chapter};
}

int CGameRecordDataMgr::getHigestScoreOfEndless() {
    return readInt(recordkey::ENDLESS_BEST);
}

int CGameRecordDataMgr::refreshHigestScoreOfEndLess(int score) {
    const int best = getHigestScoreOfEndless();
    if (score <= best) return best;
    writeInt(recordkey::ENDLESS_BEST, score);
    return getHigestScoreOfEndless();
}

// ---- item stock ------------------------------------------------------------------------

int CGameRecordDataMgr::getItemNum(int itemType) {
    return getIntegerForKey(recordkey::itemStock(itemType).c_str(), 0);
}

void CGameRecordDataMgr::changeItemNum(int itemType, int n) {
    setIntegerForKey(recordkey::itemStock(itemType).c_str(), n);
}

int CGameRecordDataMgr::addItem(int itemType, int n) {
    return addAmount(recordkey::itemStock(itemType).c_str(), 0, n);
}

int CGameRecordDataMgr::subItem(int itemType, int n) {
    return subAmount(recordkey::itemStock(itemType).c_str(), 0, n);
}

// ---- volumes ---------------------------------------------------------------------------

float CGameRecordDataMgr::getRMusicVolume() {
    return getFloatForKey(recordkey::MUSIC_VOLUME.key,
                          recordFloatOfText(recordkey::MUSIC_VOLUME.defaultText));
}

void CGameRecordDataMgr::changeRMusicVolume(float v) {
    setFloatForKey(recordkey::MUSIC_VOLUME.key, v);
}

float CGameRecordDataMgr::getREffectVolume() {
    return getFloatForKey(recordkey::EFFECT_VOLUME.key,
                          recordFloatOfText(recordkey::EFFECT_VOLUME.defaultText));
}

void CGameRecordDataMgr::changeREffectVolume(float v) {
    setFloatForKey(recordkey::EFFECT_VOLUME.key, v);
}

// ---- sign-in ---------------------------------------------------------------------------

int64_t CGameRecordDataMgr::getLastAttendanceTime() {
    return readTime(recordkey::LAST_ATTENDANCE_TIME);
}

void CGameRecordDataMgr::changeLastAttendanceTime(int64_t t) {
    writeTime(recordkey::LAST_ATTENDANCE_TIME, t);
}

int CGameRecordDataMgr::getAttendanceTime() {
    return readInt(recordkey::ATTENDANCE_COUNT);
}

void CGameRecordDataMgr::changeAttendanceTime(int n) {
    writeInt(recordkey::ATTENDANCE_COUNT, n);
}

std::string CGameRecordDataMgr::getAttendanceInfo() {
    return getStringForKey(recordkey::ATTENDANCE_INFO.key, stringDefault(recordkey::ATTENDANCE_INFO));
}

void CGameRecordDataMgr::changeAttendanceInfo(const std::string& s) {
    setStringForKey(recordkey::ATTENDANCE_INFO.key, s);
}

std::vector<std::string> CGameRecordDataMgr::getAttendanceInfoVec() {
    return splitStr(getAttendanceInfo(), "#");
}

// ---- tasks, share, privilege, lottery, tutorial ----------------------------------------

std::string CGameRecordDataMgr::getGrowTaskRecord(int taskId) {
    return getStringForKey(recordkey::growTask(taskId).c_str(), "");
}

void CGameRecordDataMgr::changeGrowTaskRecord(int taskId, const std::string& s) {
    setStringForKey(recordkey::growTask(taskId).c_str(), s);
}

std::string CGameRecordDataMgr::getDayTaskRecord(int taskId) {
    return getStringForKey(recordkey::dayTask(taskId).c_str(), "");
}

void CGameRecordDataMgr::changeDayTaskRecord(int taskId, const std::string& s) {
    setStringForKey(recordkey::dayTask(taskId).c_str(), s);
}

int64_t CGameRecordDataMgr::getRefreshDayTaskTime() {
    return readTime(recordkey::DAY_TASK_TIME);
}

void CGameRecordDataMgr::changeRefreshDayTaskTime(int64_t t) {
    writeTime(recordkey::DAY_TASK_TIME, t);
}

int64_t CGameRecordDataMgr::getLastShareTime() {
    return readTime(recordkey::LAST_SHARE_TIME);
}

void CGameRecordDataMgr::changeLastShareTime(int64_t t) {
    writeTime(recordkey::LAST_SHARE_TIME, t);
}

bool CGameRecordDataMgr::canGetMXJDayAward() {
    return getBoolForKey(recordkey::MXJ_AWARD_WAITING.key,
                         recordBoolOfText(recordkey::MXJ_AWARD_WAITING.defaultText));
}

int64_t CGameRecordDataMgr::getLastLotteryTime() {
    return readTime(recordkey::LAST_LOTTERY_TIME);
}

void CGameRecordDataMgr::refreshLastLotteryTime(int64_t t) {
    writeTime(recordkey::LAST_LOTTERY_TIME, t);
}

int CGameRecordDataMgr::getLotteryLTime() {
    return readInt(recordkey::LOTTERY_FREE_DRAWS);
}

int CGameRecordDataMgr::addLotteryLTime(int n) {
    return addAmount(recordkey::LOTTERY_FREE_DRAWS.key, intDefault(recordkey::LOTTERY_FREE_DRAWS), n);
}

int CGameRecordDataMgr::getGuideStep() {
    return readInt(recordkey::GUIDE_STEP);
}

void CGameRecordDataMgr::changeGuideStep(int step) {
    writeInt(recordkey::GUIDE_STEP, step);
}

// ---- endless ranking -------------------------------------------------------------------

std::vector<int> CGameRecordDataMgr::getRivalPortraits() {
    const std::vector<std::string> entries = splitStr(
        getStringForKey(recordkey::RIVAL_PORTRAITS.key, stringDefault(recordkey::RIVAL_PORTRAITS)), "#");
    std::vector<int> portraits(kRivalPortraitCount, 0);
    for (std::size_t i = 0; i < entries.size() && i < portraits.size(); ++i)
        portraits[i] = std::max(0, recordIntOfText(entries[i]));
    return portraits;
}

// ---- held in memory --------------------------------------------------------------------

bool CGameRecordDataMgr::switchSelectItem(int itemType) {
    if (isSelectItem(itemType)) {
        _selectItems.erase(itemType);
        return false;
    }
    _selectItems.insert(itemType);
    return true;
}
