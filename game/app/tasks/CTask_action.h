#pragma once
// CTask_action: a task that counts player actions reported on the bus (kind 1). Its condition
// is one map or a list of maps, each "actionName" (a row of kTaskActions) with "actionNeedTime"
// and, for "coin", optionally "coinType"; it holds when every action's count reaches its need.
// Counts change as the action's row says and are written at once, except coin counts, which
// are written when the world ends (event 1035).

#include "game/app/tasks/CTask.h"

#include <map>
#include <string>

class CTask_action : public CTask {
public:
    /** A new task (one reference, the caller's); null when out of memory. */
    static CTask_action* create();

    // IForUserLse
    bool onUserEvent(USER_EVENTDATA e) override;

    // CTask
    /** False also when the condition names no known action. */
    bool init(const vexa::Value& task) override;
    bool check() override;
    std::map<std::string, std::string> getRecordMap() override;
    using CTask::unSerialize;
    void unSerialize(const std::map<std::string, std::string>& record) override;
    /** (sum of the counts, sum of the needs), both one more when the first action is
     *  "unlockRole" (the role everyone has). */
    std::pair<int, int> getProgress() override;
    bool hasGo() override;
    void onGo() override;

    /** The count of an action (0 for one the task does not count). */
    int getCount(const std::string& action) const;
    /** The action of the condition's first map. */
    const std::string& getFirstAction() const { return _firstAction; }

protected:
    CTask_action() = default;

private:
    int needOf(const std::string& action) const;

    std::map<std::string, vexa::ValueMap> _conditions; // action name -> its condition map
    std::map<std::string, int> _counts;                // action name -> progress
    std::string _firstAction;
};
