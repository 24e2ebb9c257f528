#pragma once
// TaskKinds: the two tables of the task family. TASK_KIND rows are the kinds of task by their
// "type" number in the task file, with the class that makes them; CTaskMgr creates tasks only
// through them, so a type without a row is skipped. TASK_ACTION rows are what action tasks
// count: the bus event, the action name of the task file and its record, how the event
// changes the count, whether the count is written at once, and where the row's go button
// leads when the action is the task's first.

#include "game/app/UserEventCodes.h"

#include <string>

class CTask;

struct TASK_KIND {
    int type;              // "type" in the task file
    const char* className; // for messages and tests
    CTask* (*make)();      // a new task (one reference, the caller's), or null
};

/** Every task kind. */
extern const TASK_KIND kTaskKinds[3];
/** The row of a task type, or null. */
const TASK_KIND* findTaskKind(int type);
/** A new task of that type (one reference, the caller's); null for an unknown type. */
CTask* createTaskOfType(int type);

/** How an action's count follows its event. */
enum TASK_COUNT_RULE : int {
    TASK_COUNT_ADD_ONE,     // each event adds 1
    TASK_COUNT_OWNED_ROLES, // the count becomes the number of owned roles 1 .. 7
    TASK_COUNT_MAX_DATA,    // the count becomes max(count, the event's number)
};

struct TASK_ACTION {
    int eventCode;    // UEC_GAME code counted
    const char* name; // "actionName" in the task file, and the record entry's name
    TASK_COUNT_RULE rule;
    bool recordAtOnce;   // else written at the next world end (1035)
    int goEvent;         // posted by the go button after 1033; 0 none
    const char* goLevel; // the level name carried by a 1030 go event ("" none)
};

// clang-format off
inline constexpr TASK_ACTION kTaskActions[] = {
    // event                            name           rule                    at once go event                  go level
    {UEV_GAME_COINS_COLLECTED,          "coin",        TASK_COUNT_ADD_ONE,     false,  UEV_GAME_SELECT_LEVEL,    "1-13"},
    {UEV_GAME_ROLE_UNLOCKED,            "unlockRole",  TASK_COUNT_OWNED_ROLES, true,   UEV_GAME_OPEN_ROLES,      ""},
    {UEV_GAME_ROLE_UPGRADED,            "upgradeRole", TASK_COUNT_ADD_ONE,     true,   UEV_GAME_OPEN_ROLES,      ""},
    {UEV_GAME_LEVEL_WON,                "winJuQing",   TASK_COUNT_ADD_ONE,     true,   UEV_GAME_SELECT_LEVEL,    "1-1"},
    {UEV_GAME_ENDLESS_RUN_ENDED,        "wujin",       TASK_COUNT_ADD_ONE,     true,   UEV_GAME_SHOW_ENDLESS_TAB, ""},
    {UEV_GAME_ENDLESS_STAGE_REACHED,    "wujinStage",  TASK_COUNT_MAX_DATA,    true,   UEV_GAME_SHOW_ENDLESS_TAB, ""},
};
// clang-format on

/** The coin kind whose coin tasks send the player to the level where it is found ("1-13");
 *  other coin tasks have no go target. */
inline constexpr int kTaskGoCoinType = 7;

/** The row of an event code or an action name, or null. */
const TASK_ACTION* findTaskActionByEvent(int eventCode);
const TASK_ACTION* findTaskActionByName(const std::string& name);
