#pragma once
// TaskFixture: the record store on the test clock (RecordClockFixture) with a content root of
// its own holding a small task file and level table, and the task manager built on them as the
// data initialisation does (record init, the day rules, initTask).
//
// Tasks: grow 1 (stars of chapters 1 and 2 >= 4, role 2), 2 (win 2 story levels: 100 gold and
// 2 gems), 3 (3 coins of any kind and endless stage 5: 3 power), 4 (2 coins of kind 7: 1 gem),
// 5 (3 roles owned: 50 gold), 6 (a type without a class), 7 (no such task); daily 11 (2 coins:
// 10 gold), 12 (open 12:00-14:00: 1 power), 13 (1 role upgrade: 20 gold).

#include "game/app/tasks/CTask.h"
#include "game/app/tasks/CTaskMgr.h"

#include "support/RecordClockFixture.h"
#include "support/TestSupport.h"

#include "engine/io/FileUtils.h"

#include <filesystem>
#include <string>

namespace tasktest {

inline vexa::Value award(const char* type, int num) {
    return vexa::Value(vexa::ValueMap{{"type", vexa::Value(type)}, {"num", vexa::Value(num)}});
}

inline vexa::Value action(const char* name, int need) {
    return vexa::Value(
        vexa::ValueMap{{"actionName", vexa::Value(name)}, {"actionNeedTime", vexa::Value(need)}});
}

inline vexa::Value task(int id, int type, const vexa::Value& taskAward, const vexa::Value& condition) {
    return vexa::Value(vexa::ValueMap{{"id", vexa::Value(id)},
                                      {"type", vexa::Value(type)},
                                      {"taskTitle", vexa::Value("task " + std::to_string(id))},
                                      {"taskDesc", vexa::Value("what task " + std::to_string(id) + " asks")},
                                      {"iconPath", vexa::Value("ui/res/task/icon_win.png")},
                                      {"taskAward", taskAward},
                                      {"condition", condition}});
}

inline vexa::ValueMap taskFile() {
    vexa::ValueMap coinSeven = action("coin", 2).asValueMap();
    coinSeven["coinType"] = vexa::Value(7);
    const vexa::Value role2(vexa::ValueMap{{"type", vexa::Value("role")},
                                           {"roleId", vexa::Value(2)},
                                           {"roleIconPath", vexa::Value("player/role_2/head.png")},
                                           {"roleName", vexa::Value("Zip")}});
    const vexa::ValueVector list = {
        task(1, 4, role2,
             vexa::Value(vexa::ValueMap{{"levels", vexa::Value("1#2")}, {"starNum", vexa::Value("4")}})),
        task(2, 1, vexa::Value(vexa::ValueVector{award("goldCoin", 100), award("gem", 2)}),
             action("winJuQing", 2)),
        task(3, 1, award("power", 3),
             vexa::Value(vexa::ValueVector{action("coin", 3), action("wujinStage", 5)})),
        task(4, 1, award("gem", 1), vexa::Value(coinSeven)),
        task(5, 1, award("goldCoin", 50), action("unlockRole", 3)),
        task(6, 9, award("goldCoin", 1), action("coin", 1)),
        task(11, 1, award("goldCoin", 10), action("coin", 2)),
        task(12, 2, award("power", 1),
             vexa::Value(vexa::ValueMap{{"beginHour", vexa::Value(12)}, {"endHour", vexa::Value(14)}})),
        task(13, 1, award("goldCoin", 20), action("upgradeRole", 1)),
    };
    return vexa::ValueMap{{"taskList", vexa::Value(list)},
                          {"growTaskIds", vexa::Value("1#2#3#4#5#6#7")},
                          {"dayTaskRanList", vexa::Value("11#12#13")}};
}

/** Chapter 1: 1-1, 1-2, 1-3; chapter 2: 2-1, 2-2. */
inline const char* kLevels = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>bLevelNumber</key><integer>1</integer><key>needStarNum</key><integer>0</integer><key>maps</key><dict>
  <key>1</key><dict><key>levelName</key><string>1-1</string></dict>
  <key>2</key><dict><key>levelName</key><string>1-2</string></dict>
  <key>3</key><dict><key>levelName</key><string>1-3</string></dict></dict></dict>
<dict><key>bLevelNumber</key><integer>2</integer><key>needStarNum</key><integer>3</integer><key>maps</key><dict>
  <key>1</key><dict><key>levelName</key><string>2-1</string></dict>
  <key>2</key><dict><key>levelName</key><string>2-2</string></dict></dict></dict>
</array></plist>
)";

class TaskFixture : public testsupport::RecordClockFixture {
protected:
    void SetUp() override {
        RecordClockFixture::SetUp();
        vexa::FileUtils* files = vexa::FileUtils::getInstance();
        files->setResourceRoot(dir.path());
        std::filesystem::create_directories(dir.file("config"));
        testsupport::writeFile(dir.file("config/task.con"), files->writeValueMapToString(taskFile()));
        testsupport::writeFile(dir.file("levels"), kLevels);
    }
    void TearDown() override {
        RecordClockFixture::TearDown();
        vexa::FileUtils::destroyInstance();
    }
    /** The data initialisation at the clock's time: record, day rules, tasks. */
    CTaskMgr* startTasks() {
        startRecord();
        record->updateDayInfo();
        tasks = CTaskMgr::getInstance();
        tasks->initTask();
        return tasks;
    }
    /** The game closes and starts again at a local time, on the same record. */
    CTaskMgr* restartAt(const char* local) {
        CSingletonMgr::destoryAllGlobalInstance();
        seen.clear();
        listen();
        clock = localTime(local);
        return startTasks();
    }
    void postGame(int code, const vexa::Value& data = vexa::Value()) {
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
    }
    CTask* taskOf(int id) { return tasks->getTask(id); }

    testsupport::TempDir dir;
    CTaskMgr* tasks = nullptr;
};

} // namespace tasktest
