/*
 * Counts events from the bus towards the needs named in the condition. init makes one count for
 * each known action and only then starts listening. onUserEvent finds the table row for the
 * event's code and changes the count by that row's rule; check, getProgress and the record text
 * all read these counts. unSerialize must follow init, since it fills only counts that already
 * exist.
 */
#include "game/app/tasks/CTask_action.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventLse.h"
#include "game/app/tasks/TaskKinds.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordValueText.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

void post(int code, const vexa::Value& data = vexa::Value()) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
}

} // namespace

CTask_action* CTask_action::create() {
    return new (std::nothrow) CTask_action();
}

bool CTask_action::init(const vexa::Value& task) {
    if (!CTask::init(task)) return false;
    const vexa::Value& condition = vexa::valueForKey(task.asValueMap(), "condition");
    vexa::ValueVector maps;
    if (condition.getType() == vexa::Value::Type::MAP)
        maps.push_back(condition);
    else if (condition.getType() == vexa::Value::Type::VECTOR)
        maps = condition.asValueVector();
    _conditions.clear();
    _counts.clear();
    _firstAction.clear();
    for (const vexa::Value& c : maps) {
        if (c.getType() != vexa::Value::Type::MAP) continue;
        const std::string name = vexa::valueForKey(c.asValueMap(), "actionName").asString();
        // An unknown action is dropped, and so is a second map for the same action: the first need
        // for a name stands.
        if (!findTaskActionByName(name) || _conditions.count(name)) continue;
        if (_firstAction.empty()) _firstAction = name;
        _conditions[name] = c.asValueMap();
        _counts[name] = 0;
    }
    // A task with nothing to count would hold at once: the file is damaged there.
    if (_conditions.empty()) return false;
    // Listening starts after the last way to fail, so a task whose init returns false was never
    // registered here.
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    return true;
}

bool CTask_action::onUserEvent(USER_EVENTDATA e) {
    const int code = e.getEventCodeInt();
    // Handled before the table look-up, because this is where counts whose row does not record at
    // once get written.
    if (code == UEV_GAME_WORLD_ENDED) {
        record();
        return false;
    }
    const TASK_ACTION* action = findTaskActionByEvent(code);
    // A claimed task no longer counts, so its numbers stay as they were at the claim.
    if (!action || isAwarded()) return false;
    const auto condition = _conditions.find(action->name);
    if (condition == _conditions.end()) return false;
    int& count = _counts[action->name];
    switch (action->rule) {
    case TASK_COUNT_ADD_ONE: {
        const vexa::ValueMap& c = condition->second;
        // Without "coinType" every such event counts. With it, an event of another type leaves
        // before the count, the record and the change event.
        if (c.count("coinType") && e.getEventData().asInt() != vexa::valueForKey(c, "coinType").asInt())
            return false;
        // Stops at the top, since going past INT_MAX would be undefined.
        if (count < INT_MAX) ++count;
        break;
    }
    case TASK_COUNT_OWNED_ROLES:
        // Taken afresh from the store instead of added up, so a repeated event cannot count a role
        // twice.
        if (CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance()) count = store->getOwnedRoleNum();
        break;
    case TASK_COUNT_MAX_DATA:
        // Keeps the best single value: at 40, an event with 25 changes nothing and one with 60
        // makes it 60.
        count = std::max(count, e.getEventData().asInt());
        break;
    }
    if (action->recordAtOnce) record();
    post(UEV_GAME_TASK_CHANGED);
    return false;
}

int CTask_action::needOf(const std::string& action) const {
    const auto it = _conditions.find(action);
    return it == _conditions.end() ? 0 : vexa::valueForKey(it->second, "actionNeedTime").asInt();
}

// Each action must reach its own need, and a surplus in one does not help another: counts of 9 and
// 2 against needs of 5 and 3 do not hold.
bool CTask_action::check() {
    for (const auto& [name, condition] : _conditions) {
        (void)condition;
        if (getCount(name) < needOf(name)) return false;
    }
    return true;
}

int CTask_action::getCount(const std::string& action) const {
    const auto it = _counts.find(action);
    return it == _counts.end() ? 0 : it->second;
}

std::map<std::string, std::string> CTask_action::getRecordMap() {
    std::map<std::string, std::string> entries;
    for (const auto& [name, count] : _counts)
        entries[name] = recordTextOfInt(count);
    return entries;
}

void CTask_action::unSerialize(const std::map<std::string, std::string>& record) {
    CTask::unSerialize(record);
    for (auto& [name, count] : _counts) {
        const auto it = record.find(name);
        // A name missing from the record goes back to 0, and a negative number is raised to 0.
        count = it == record.end() ? 0 : std::max(0, recordIntOfText(it->second));
    }
}

std::pair<int, int> CTask_action::getProgress() {
    // Summed in a wider type so that several large counts cannot overflow; the results are cut to
    // INT_MAX at the end.
    long long done = 0;
    long long need = 0;
    for (const auto& [name, condition] : _conditions) {
        (void)condition;
        done += getCount(name);
        need += needOf(name);
    }
    // Changes the shown numbers only, not check: a count of 1 with a need of 2 reads as 2 of 3.
    if (_firstAction == "unlockRole") {
        ++done;
        ++need;
    }
    return {static_cast<int>(std::min<long long>(done, INT_MAX)),
            static_cast<int>(std::min<long long>(need, INT_MAX))};
}

// The first action alone decides about the button, even when the task counts several.
bool CTask_action::hasGo() {
    const TASK_ACTION* action = findTaskActionByName(_firstAction);
    return action && action->goEvent != 0;
}

void CTask_action::onGo() {
    const TASK_ACTION* action = findTaskActionByName(_firstAction);
    if (!action || action->goEvent == 0) return;
    if (action->eventCode == UEV_GAME_COINS_COLLECTED) {
        // Only the special coins have a level to go to; other coin tasks just close the list.
        const vexa::ValueMap& c = _conditions[_firstAction];
        if (!c.count("coinType") || vexa::valueForKey(c, "coinType").asInt() != kTaskGoCoinType) return;
    }
    // The level name travels as the event's data; a row with an empty goLevel sends its event with
    // a null value.
    if (action->goLevel[0] != '\0')
        post(action->goEvent, vexa::Value(std::string(action->goLevel)));
    else
        post(action->goEvent);
}
