#pragma once
// CTaskMgr: builds every task from "config/task.con" (a protected property list: "taskList",
// the task maps by "id"; "growTaskIds" and "dayTaskRanList", ids joined by "#") and restores
// their progress from the record. Grow tasks are built at initTask; daily tasks once a server
// time is known, after their records were cleared on the first start of a new local day (and
// again when a session passes midnight, on event 1044). A singleton made after the record
// store (it is destroyed before it); main thread only.

#include "game/app/CSingleton.h"
#include "game/app/tasks/CTask.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <map>
#include <memory>
#include <vector>

class CTaskMgr : public CSingleton<CTaskMgr> {
public:
    using TaskList = std::vector<vexa::RefPtr<CTask>>;

    /** The task file, read through the file utilities (deciphered when protected). */
    static constexpr const char* kTaskFile = "config/task.con";

    CTaskMgr();
    ~CTaskMgr() override;

    /** Builds the grow tasks and, with the server time, the daily tasks (once at start, after
     *  the record store's init and updateDayInfo). An id the list lacks, or a task of a type
     *  without a row of kTaskKinds, is skipped. Calling it again builds everything anew. False
     *  when the file did not read (there are no tasks then). */
    bool initTask();
    /** Builds the daily tasks (deferred until a server time is known): on a new local day the
     *  daily records are cleared first and the day stored. */
    void refreshDayTask();

    /** Copies of the lists for the task dialog. */
    TaskList getGrowTask() const { return _growTasks; }
    TaskList getDayTask() const { return _dayTasks; }
    /** Grow tasks, then daily tasks. */
    TaskList getTaskVec() const;
    /** The task of an id among the grow and daily tasks, or null. */
    CTask* getTask(int id) const;
    /** Tasks whose condition holds and whose reward waits (the menu's badge). */
    int getCanAwardTaskNum() const;
    /** Claims task when its condition holds; a claimed daily task leaves the daily list. */
    void finishTask(CTask* task);

    const std::vector<int>& getGrowTaskIds() const { return _growIds; }
    const std::vector<int>& getDayTaskIds() const { return _dayIds; }

private:
    /** A task of the table's id with its category and record; null when it cannot be made. */
    vexa::RefPtr<CTask> makeTask(int id, int category);
    void buildDayTasks();
    static void retireAll(TaskList& tasks);

    TaskList _dayTasks;
    TaskList _growTasks;
    std::map<int, vexa::Value> _taskTable; // id -> task map
    std::vector<int> _growIds;
    std::vector<int> _dayIds;
    int _newDayListener = 0; // bus id of the new-day refresher, 0 before initTask
    /** Lives as long as the manager; deferred work holds it weakly. */
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
