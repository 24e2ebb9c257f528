// CGameRecordDataMgr: the daily rules on the server time — the daily power refill and the
// privilege's daily award (once per local day, from 05:00), the month's sign-in list and the
// sign-in itself (no hour rule), the free lottery draws, and the watch that runs the day rules
// again when a session passes local midnight or 05:00.
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/record/LocalCalendar.h"
#include "game/record/RecordKeys.h"
#include "game/record/RecordValueText.h"

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdlib>

namespace {

/** The hour of the local day from which the refill and the privilege award are given. */
constexpr int kDayStartHour = 5;
/** The running scene's tag while a run is played; no free draw is granted there. */
constexpr int kGameSceneTag = 101;

void post(int code, const vexa::Value& data = vexa::Value()) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
}

vexa::Value configValue(const char* key) {
    vexa::Configuration* config = vexa::Configuration::getInstance();
    return config ? config->getValue(key) : vexa::Value();
}

/** Field i of a split award entry as a number; a missing or malformed field reads as 0. */
int fieldInt(const std::vector<std::string>& fields, std::size_t i) {
    return i < fields.size() ? recordIntOfText(fields[i]) : 0;
}

/** Changes at local midnight and at 05:00: the moments the day rules may give more. */
int dayPhaseOf(const LOCAL_DATE& d) {
    return (d.year * 400 + d.yday) * 2 + (d.hour >= kDayStartHour ? 1 : 0);
}

} // namespace

// ---- the day rules -----------------------------------------------------------------------

void CGameRecordDataMgr::updateDayInfo() {
    runWithServerTime([this] {
        if (const int64_t now = getCurTime()) runDayInfo(now);
    });
}

void CGameRecordDataMgr::runDayInfo(int64_t now) {
    const LOCAL_DATE today = localDateOf(now);
    _dayWatchOn = true;
    _dayWatchSecond = now;
    _dayWatchPhase = dayPhaseOf(today);
    const bool dayStarted = today.hour >= kDayStartHour;

    // The daily power refill: at least the maximum, once per local day.
    if (dayStarted && localDateOf(readTime(recordkey::LAST_DAY_POWER_TIME)).isDayBefore(today)) {
        writeTime(recordkey::LAST_DAY_POWER_TIME, now);
        const int power = getPower();
        if (power < getMaxPower()) {
            addPower(getMaxPower() - power);
            post(UEV_GAME_RECORD_CHANGED);
        }
    }

    // The privilege's daily award waits to be collected.
    if (dayStarted && localDateOf(readTime(recordkey::MXJ_AWARD_TIME)).isDayBefore(today)) {
        writeTime(recordkey::MXJ_AWARD_TIME, now);
        setBoolForKey(recordkey::MXJ_AWARD_WAITING.key, true);
    }

    // The month's sign-in list, set up on the first start of a month.
    if (localDateOf(readTime(recordkey::ATTENDANCE_SETUP_TIME)).isSameMonth(today)) return;
    const std::string days = std::to_string(daysInMonth(today.year, today.month));
    const vexa::Value& lists = configValue("qiandaoAwardStr");
    const std::string list = lists.getType() == vexa::Value::Type::MAP
                                 ? vexa::valueForKey(lists.asValueMap(), days).asString()
                                 : "";
    changeAttendanceInfo(list);
    writeTime(recordkey::ATTENDANCE_SETUP_TIME, now);
    changeAttendanceTime(0);
}

void CGameRecordDataMgr::watchDay(int64_t now) {
    if (!_dayWatchOn || now == _dayWatchSecond) return;
    _dayWatchSecond = now;
    const int phase = dayPhaseOf(localDateOf(now));
    if (phase == _dayWatchPhase) return;
    // Each rule keeps its own "once a day" record, so running them again gives only what the
    // new day brings (a server time that went back brings nothing).
    runDayInfo(now);
    post(UEV_GAME_NEW_DAY, vexa::Value(static_cast<double>(now)));
}

// ---- sign-in -----------------------------------------------------------------------------

int CGameRecordDataMgr::attendance() {
    if (getCurTime() != 0) return takeAttendance();
    // Taken when the server time comes; the sheet hears of it through event 1022.
    runWithServerTime([this] { takeAttendance(); });
    return 0;
}

int CGameRecordDataMgr::takeAttendance() {
    const int64_t now = getCurTime();
    if (now == 0) return 0;
    // A sign-in that waited for the server time may run before the day rules that waited with
    // it: the month's list must be this month's before an entry of it is given.
    if (!localDateOf(readTime(recordkey::ATTENDANCE_SETUP_TIME)).isSameMonth(localDateOf(now)))
        runDayInfo(now);
    const int taken = getAttendanceTime();
    const std::vector<std::string> list = getAttendanceInfoVec();
    if (taken < 0 || list.size() < static_cast<std::size_t>(taken) + 1 || isYetAttendance()) return 0;
    const std::vector<std::string> fields = splitStr(list[static_cast<std::size_t>(taken)], ":");
    changeLastAttendanceTime(now);
    changeAttendanceTime(taken + 1);

    const std::string kind = fields.empty() ? std::string() : fields[0];
    if (kind == "goldCoin") {
        addGold(fieldInt(fields, 1));
        post(UEV_GAME_RECORD_CHANGED);
    } else if (kind == "power") {
        addPower(fieldInt(fields, 1));
        post(UEV_GAME_RECORD_CHANGED);
    } else if (kind == "item") {
        addItem(fieldInt(fields, 1), fieldInt(fields, 2));
        post(UEV_GAME_RECORD_CHANGED);
    }
    if (kind == "gem") {
        const int gems = fieldInt(fields, 1);
        addGem(gems);
        CGameStatis::tj_getGem(GEM_SOURCE_ATTENDANCE, gems);
        post(UEV_GAME_RECORD_CHANGED);
    }
    post(UEV_GAME_SIGNIN_REFRESHED);
    return 1;
}

bool CGameRecordDataMgr::isYetAttendance() {
    return !localDateOf(getLastAttendanceTime()).isDayBefore(localDateOf(getCurTime()));
}

// ---- the privilege's daily award ------------------------------------------------------------

bool CGameRecordDataMgr::getMXJDayAward() {
    if (!canGetMXJDayAward()) return false;
    // Collected before the news goes out, so a listener that asks again gets nothing twice.
    setBoolForKey(recordkey::MXJ_AWARD_WAITING.key, false);
    const vexa::Value& award = configValue("mxjDayAward");
    if (award.getType() == vexa::Value::Type::MAP) {
        for (const auto& [kind, amount] : award.asValueMap()) {
            const int n = amount.asInt();
            if (kind == "gold") {
                addGold(n);
            } else if (kind == "power") {
                addPower(n);
            } else if (kind == "gem") {
                addGem(n);
                CGameStatis::tj_getGem(GEM_SOURCE_MXJ_DAY_AWARD, n);
            }
        }
    }
    post(UEV_GAME_RECORD_CHANGED);
    return true;
}

// ---- free lottery draws ------------------------------------------------------------------

int CGameRecordDataMgr::subLotteryLTime(int n) {
    // The time is checked first: without it a draw is neither used nor its wait started.
    const int64_t now = getCurTime();
    if (now == 0) return 0;
    subAmount(recordkey::LOTTERY_FREE_DRAWS.key, recordIntOfText(recordkey::LOTTERY_FREE_DRAWS.defaultText),
              n);
    refreshLastLotteryTime(now);
    return 1;
}

void CGameRecordDataMgr::grantFreeLottery(int64_t now) {
    vexa::Director* director = vexa::Director::peekInstance();
    const vexa::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (scene && scene->getTag() == kGameSceneTag) return;
    if (getLotteryLTime() >= 1) return;
    const int wait = configValue("mxjLotteryCDTime").asInt();
    if (now < getLastLotteryTime() + wait) return;
    addLotteryLTime(1);
    refreshLastLotteryTime(now);
    post(UEV_GAME_FREE_LOTTERY);
}
