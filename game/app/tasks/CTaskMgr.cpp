/*
 * Turns the task file into live tasks and renews the daily ones when the local day changes.
 * initTask fills the table, builds the grow tasks from it and then asks for the daily tasks, which
 * come through a callback that may run later, so their list can stay empty for a while. A task
 * that leaves a list is retired, because others may still hold it. Callbacks test _alive before
 * they touch the manager.
 */
#include "game/app/tasks/CTaskMgr.h"

#include "game/app/CEventMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/tasks/TaskKinds.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/LocalCalendar.h"
#include "game/record/RecordValueText.h"

#include "engine/io/FileUtils.h"

#include <algorithm>

namespace {

// Order and repeats are kept and empty pieces skipped: "3##5" gives 3 and 5.
std::vector<int> idsOf(const std::string& list) {
    std::vector<int> ids;
    for (const std::string& id : splitStr(list, "#"))
        if (!id.empty()) ids.push_back(recordIntOfText(id));
    return ids;
}

} // namespace

CTaskMgr::CTaskMgr() = default;

CTaskMgr::~CTaskMgr() {
    if (_newDayListener != 0)
        if (CEventMgr* bus = CEventMgr::_singleton) bus->unRegisterEventLse(_newDayListener);
    retireAll(_dayTasks);
    retireAll(_growTasks);
}

void CTaskMgr::retireAll(TaskList& tasks) {
    for (vexa::RefPtr<CTask>& t : tasks)
        t->retire();
    tasks.clear();
}

bool CTaskMgr::initTask() {
    // On a repeated call the old tasks must stop listening and recording before new ones with the
    // same ids read those records.
    retireAll(_growTasks);
    retireAll(_dayTasks);
    _taskTable.clear();
    const vexa::ValueMap file = vexa::FileUtils::getInstance()->getValueMapFromFile(kTaskFile);
    // emplace keeps the first map when an id occurs twice; entries that are not maps are passed
    // over.
    for (const vexa::Value& task : vexa::valueForKey(file, "taskList").asValueVector())
        if (task.getType() == vexa::Value::Type::MAP)
            _taskTable.emplace(vexa::valueForKey(task.asValueMap(), "id").asInt(), task);
    _growIds = idsOf(vexa::valueForKey(file, "growTaskIds").asString());
    _dayIds = idsOf(vexa::valueForKey(file, "dayTaskRanList").asString());

    for (int id : _growIds)
        if (vexa::RefPtr<CTask> task = makeTask(id, CTask::CATEGORY_GROW)) _growTasks.push_back(task);

    // The id guards against a second registration when initTask runs again.
    if (_newDayListener == 0)
        if (CEventMgr* bus = CEventMgr::getInstance()) {
            std::weak_ptr<int> alive = _alive;
            _newDayListener = bus->registerEventLse(UEC_GAME, [this, alive](USER_EVENTDATA e) {
                if (!alive.expired() && e.getEventCodeInt() == UEV_GAME_NEW_DAY) refreshDayTask();
                return false;
            });
        }
    refreshDayTask();
    return !file.empty();
}

// The order matters: the category is set before init, and the record is read last, because a
// subclass may restore only the counts that its init has made.
vexa::RefPtr<CTask> CTaskMgr::makeTask(int id, int category) {
    const auto entry = _taskTable.find(id);
    if (entry == _taskTable.end()) return {};
    const int type = vexa::valueForKey(entry->second.asValueMap(), "type").asInt();
    CTask* made = createTaskOfType(type);
    if (!made) return {};
    vexa::RefPtr<CTask> task(made);
    made->release(); // the RefPtr holds the one reference now
    task->setCategory(category);
    if (!task->init(entry->second)) {
        task->retire();
        return {};
    }
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    const std::string text = !store                            ? std::string()
                             : category == CTask::CATEGORY_DAY ? store->getDayTaskRecord(id)
                                                               : store->getGrowTaskRecord(id);
    // An empty text is read as well: it takes away the claim a new task starts with, so a task
    // without a record is open to be earned.
    task->unSerialize(text);
    return task;
}

void CTaskMgr::refreshDayTask() {
    if (_dayIds.empty()) return;
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    if (!store) return;
    std::weak_ptr<int> alive = _alive;
    store->runWithServerTime([this, alive] {
        if (!alive.expired()) buildDayTasks();
    });
}

// Runs once the time is known, and settles whether the day changed before any list is touched. A
// time of 0 means there is none, and the present tasks and records stay as they are.
void CTaskMgr::buildDayTasks() {
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    const int64_t now = store ? store->getCurTime() : 0;
    if (now == 0) return;
    // Dates are compared, not elapsed time: a stored 23:50 and a current 00:10 on the next date
    // make a new day, though only 20 minutes passed.
    const bool newDay = localDateOf(store->getRefreshDayTaskTime()).isDayBefore(localDateOf(now));
    // On the same day the built tasks stay: they may hold coin counts not written yet.
    if (!newDay && !_dayTasks.empty()) return;
    // The records are cleared before makeTask reads them, or the old counts and claims would come
    // back. Storing the time with them keeps a later start on the same day from clearing again.
    if (newDay) {
        for (int id : _dayIds)
            store->changeDayTaskRecord(id, "");
        store->changeRefreshDayTaskTime(now);
        store->_record();
    }
    // Also reached on the same day while the list is empty; the tasks then continue from their
    // stored records.
    retireAll(_dayTasks);
    for (int id : _dayIds)
        if (vexa::RefPtr<CTask> task = makeTask(id, CTask::CATEGORY_DAY)) _dayTasks.push_back(task);
    // Sent after the list is filled, so a listener that asks for the tasks gets the new ones.
    if (newDay)
        if (CEventMgr* bus = CEventMgr::getInstance())
            bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_TASK_CHANGED)));
}

CTaskMgr::TaskList CTaskMgr::getTaskVec() const {
    TaskList all = _growTasks;
    all.insert(all.end(), _dayTasks.begin(), _dayTasks.end());
    return all;
}

// Grow tasks are searched first, so an id present in both lists gives the grow task.
CTask* CTaskMgr::getTask(int id) const {
    for (const TaskList* list : {&_growTasks, &_dayTasks})
        for (const vexa::RefPtr<CTask>& t : *list)
            if (t->getId() == id) return t.get();
    return nullptr;
}

int CTaskMgr::getCanAwardTaskNum() const {
    int n = 0;
    for (const TaskList* list : {&_growTasks, &_dayTasks})
        for (const vexa::RefPtr<CTask>& t : *list)
            if (t->isClaimable()) ++n;
    return n;
}

void CTaskMgr::finishTask(CTask* task) {
    if (!task || !task->check()) return;
    // The events of finish may reach code that rebuilds the lists. This reference keeps the task
    // alive through that and through the erase, and the daily list is searched only afterwards, so
    // the iterator is fresh.
    vexa::RefPtr<CTask> keep(task);
    task->finish();
    if (task->getCategory() != CTask::CATEGORY_DAY) return;
    const auto it = std::find(_dayTasks.begin(), _dayTasks.end(), keep);
    if (it == _dayTasks.end()) return;
    _dayTasks.erase(it);
    task->retire();
}
