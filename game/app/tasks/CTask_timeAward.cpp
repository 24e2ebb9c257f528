/*
 * Opens a reward during set hours of the local day. init reads the two bounds, and check compares
 * them with the hour of the store's current time at each call. The answer is not kept, so an
 * unclaimed task closes again when its hours are over.
 */
#include "game/app/tasks/CTask_timeAward.h"

#include "game/record/CGameRecordDataMgr.h"
#include "game/record/LocalCalendar.h"

#include <new>

CTask_timeAward* CTask_timeAward::create() {
    return new (std::nothrow) CTask_timeAward();
}

bool CTask_timeAward::init(const vexa::Value& task) {
    if (!CTask::init(task)) return false;
    vexa::Value condition = vexa::valueForKey(task.asValueMap(), "condition");
    if (condition.getType() == vexa::Value::Type::VECTOR)
        condition = condition.asValueVector().empty() ? vexa::Value() : condition.asValueVector().front();
    const vexa::ValueMap& c = condition.asValueMap();
    const vexa::Value& begin = vexa::valueForKey(c, "beginHour");
    const vexa::Value& end = vexa::valueForKey(c, "endHour");
    // A missing bound becomes -1, which leaves that side of the day open.
    _beginHour = begin.isNull() ? -1 : begin.asInt();
    _endHour = end.isNull() ? -1 : end.asInt();
    return true;
}

bool CTask_timeAward::check() {
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    const int64_t now = store ? store->getCurTime() : 0;
    // Without a server time the hour would be that of 1970's first second: never open then.
    if (now == 0) return false;
    const int hour = localDateOf(now).hour;
    // The begin hour is included and the end hour is not: 12 to 14 holds from 12:00 to 13:59.
    // Begin must be below end, as 22 to 2 would hold at no hour.
    return (_beginHour == -1 || hour >= _beginHour) && (_endHour == -1 || hour < _endHour);
}

std::pair<int, int> CTask_timeAward::getProgress() {
    return {check() ? 1 : 0, 1};
}
