/*
 * Finds the rows of the task kind and task action tables by linear search, the first match
 * winning, and makes a task by calling the make function of the row found for its type.
 */
#include "game/app/tasks/TaskKinds.h"

#include "game/app/tasks/CTask_action.h"
#include "game/app/tasks/CTask_staticCondition_star.h"
#include "game/app/tasks/CTask_timeAward.h"

namespace {

// Wraps a class's create() in a function that returns CTask*, because a pointer to a function
// returning a derived class does not convert to the table's make type.
template <class T>
CTask* makeTask() {
    return T::create();
}

} // namespace

const TASK_KIND kTaskKinds[3] = {
    {CTask::KIND_ACTION, "CTask_action", &makeTask<CTask_action>},
    {CTask::KIND_TIME_AWARD, "CTask_timeAward", &makeTask<CTask_timeAward>},
    {CTask::KIND_STAR, "CTask_staticCondition_star", &makeTask<CTask_staticCondition_star>},
};

const TASK_KIND* findTaskKind(int type) {
    for (const TASK_KIND& k : kTaskKinds)
        if (k.type == type) return &k;
    return nullptr;
}

CTask* createTaskOfType(int type) {
    const TASK_KIND* kind = findTaskKind(type);
    return kind ? kind->make() : nullptr;
}

const TASK_ACTION* findTaskActionByEvent(int eventCode) {
    for (const TASK_ACTION& a : kTaskActions)
        if (a.eventCode == eventCode) return &a;
    return nullptr;
}

const TASK_ACTION* findTaskActionByName(const std::string& name) {
    for (const TASK_ACTION& a : kTaskActions)
        if (name == a.name) return &a;
    return nullptr;
}
