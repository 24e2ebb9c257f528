#pragma once
// CTask: a goal with a reward, built by CTaskMgr from one task map of "config/task.con".
// Daily tasks (category 1) start again each local day, grow tasks (category 2) stay for good.
// A task is open (its condition does not hold), claimable (it holds, the reward is not
// claimed) or claimed. Its progress and claim live in the record under its daily or grow task
// key as "name=value" entries joined by "," (the last always "getAward=0|1").
//
// Reference counted: the manager's lists and the task dialog's rows (through their button
// call-backs) hold tasks by vexa::RefPtr. A task the manager lets go of (a new day, a claimed
// daily task) is retired: it stops listening and writes no record any more, so a copy still
// shown can neither overwrite the record of the task that replaced it nor give its reward a
// second time. Main thread only.
//
// Split by concern: CTask.cpp (set-up, awards, record text), CTask_ui.cpp (the task row).

#include "game/app/IForUserLse.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <map>
#include <string>
#include <utility>

namespace vexa {
class Node;
}

class CTask : public vexa::Ref, public IForUserLse {
public:
    /** Task categories (set by the manager before init). */
    enum CATEGORY : int { CATEGORY_DAY = 1, CATEGORY_GROW = 2 };
    /** Task kinds ("type" in the task file), one class each (TaskKinds.h). */
    enum KIND : int { KIND_ACTION = 1, KIND_TIME_AWARD = 2, KIND_STAR = 4 };

    ~CTask() override;

    // IForUserLse: only action tasks listen; the others ignore what reaches them.
    bool onUserEvent(USER_EVENTDATA e) override;

    int getCategory() const { return _category; }
    void setCategory(int category) { _category = category; }
    /** Reads "id", "type", "taskTitle", "taskDesc", "iconPath", "taskAward" (one award map or a
     *  list of them); subclasses read "condition". False when task is not a map. */
    virtual bool init(const vexa::Value& task);
    /** Claims the reward when the condition holds and it was not claimed: each award given
     *  (each followed by event 1019), the task claimed, event 1029, the record written. True
     *  when the reward was given now; false also once retired. */
    virtual bool finish();
    /** The condition holds. */
    virtual bool check() = 0;
    /** Fills a row of the task dialog's list (CTask_ui.cpp). */
    virtual void refreshUi(vexa::Node* row);
    /** The record text: getRecordMap's entries, then "getAward=0|1". */
    virtual std::string serialize2Str();
    /** The task's own record entries (action tasks: each action's count). */
    virtual std::map<std::string, std::string> getRecordMap();
    /** Reads a record text (entries split at ",", each at its first "="; a repeated name keeps
     *  its first value). */
    virtual void unSerialize(const std::string& text);
    /** Takes the claim ("getAward": "1"/"true" claimed; absent, "0", "false" not) and the
     *  subclass's entries. */
    virtual void unSerialize(const std::map<std::string, std::string>& record);
    /** Writes serialize2Str under the task's daily or grow key (when not empty), then the
     *  record store's record(). Nothing once retired. */
    void record();

    int getId() const { return _id; }
    int getKind() const { return _kind; }
    const std::string& getTitle() const { return _title; }
    const std::string& getDescription() const { return _description; }
    const std::string& getIcon() const { return _icon; }
    /** "taskAward" as the file gives it: a map, or a list of maps. */
    const vexa::Value& getAward() const { return _award; }
    /** The reward was claimed (true until a record was read). */
    bool isAwarded() const { return _awarded; }
    /** The condition holds and the reward waits. */
    bool isClaimable() { return !_awarded && check(); }
    /** (done, needed) as the row's progress text shows them. */
    virtual std::pair<int, int> getProgress() = 0;
    /** The row shows a go button (its tap posts event 1033, closing the task dialog, then
     *  onGo's request). */
    virtual bool hasGo() { return false; }
    /** The go button's request: the place where the task's goal can be reached. */
    virtual void onGo() {}

    /** The manager let go of the task: it stops listening, recording and giving rewards. */
    void retire();
    bool isRetired() const { return _retired; }

protected:
    CTask() = default;

private:
    void giveAward(const vexa::ValueMap& award);

    int _id = 0;
    int _category = CATEGORY_GROW;
    int _kind = 0;
    vexa::Value _award; // a map or a list of maps
    std::string _title;
    std::string _description;
    std::string _icon;
    bool _awarded = true;
    bool _retired = false;
};
