// Tasks on the test clock: the record text, every action counted from its bus event, star and
// hour conditions, claiming, the daily reset (at a new day's start and in a session that
// passes midnight), a restore after a restart, and a task file with ids and types the game
// does not know.
#include "game/app/tasks/CTaskMgr.h"

#include "game/app/tasks/CTask_action.h"
#include "game/app/tasks/CTask_staticCondition_star.h"
#include "game/app/tasks/CTask_timeAward.h"
#include "game/app/tasks/TaskKinds.h"
#include "game/record/RecordKeys.h"

#include "TaskFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tasktest::TaskFixture;

namespace {

// Keeps the list's own order, so a comparison with a literal vector checks the order of the tasks
// as well as which ones are present.
std::vector<int> idsOf(const CTaskMgr::TaskList& list) {
    std::vector<int> ids;
    for (const auto& t : list)
        ids.push_back(t->getId());
    return ids;
}

/** A task made the way the manager makes it, without a manager. */
vexa::RefPtr<CTask> made(const vexa::Value& map) {
    // The "type" entry picks the class. A type with no kind gives null here, so the lines below
    // test the pointer before using it.
    CTask* t = createTaskOfType(vexa::valueForKey(map.asValueMap(), "type").asInt());
    vexa::RefPtr<CTask> task(t);
    // The factory hands over one reference. It is given up only after the RefPtr has taken its
    // own; released earlier, the task would be destroyed before anyone held it.
    if (t) t->release();
    // A map that init refuses gives an empty RefPtr, just as an unknown type does, so one check in
    // the caller covers both failures.
    if (task && !task->init(map)) task.reset();
    return task;
}

} // namespace

// The lookups are compared by row address, not by content. Two rows that shared a type, an event
// code or a name could not both be found by it, so a duplicate key in either table fails here.
TEST(TaskKinds, EveryTypeAndActionIsOneRow) {
    for (const TASK_KIND& k : kTaskKinds) {
        EXPECT_EQ(findTaskKind(k.type), &k);
        CTask* t = createTaskOfType(k.type);
        ASSERT_NE(t, nullptr) << k.className;
        t->release();
    }
    // A type without a row gives null and no default class; the manager's loading of a file with
    // unknown types depends on that.
    EXPECT_EQ(createTaskOfType(3), nullptr);
    EXPECT_EQ(createTaskOfType(0), nullptr);
    for (const TASK_ACTION& a : kTaskActions) {
        EXPECT_EQ(findTaskActionByEvent(a.eventCode), &a);
        EXPECT_EQ(findTaskActionByName(a.name), &a);
    }
}

// Each text is read into a fresh task and written back in one fixed form: the count first, then
// the claim as 0 or 1. So "coin=2=3,getAward=0" is read as 2 and comes back as
// "coin=2,getAward=0", while "wujin=7" leaves no trace. Negative and unreadable counts become 0.
TEST_F(TaskFixture, TheRecordTextRestoresCountsAndTheClaim) {
    startRecord(false);
    struct Case {
        const char* text;
        int coins;
        bool awarded;
    } cases[] = {
        {"coin=3,getAward=0", 3, false},
        {"getAward=0,coin=3", 3, false}, // any order
        {"getAward=1", 0, true},
        {"coin=3,getAward=true", 3, true},
        {"coin=3", 3, false}, // no claim entry: not claimed
        {"", 0, false},
        {"coin=5,coin=9,getAward=0", 5, false}, // the first of a name counts
        {"coin=2=3,getAward=0", 2, false},      // the first "=" separates
        {"junk,=,coin=abc,getAward=false", 0, false},
        {"coin=-4,getAward=0", 0, false},
        {"wujin=7,getAward=0", 0, false}, // not one of this task's actions
    };
    for (const Case& c : cases) {
        vexa::RefPtr<CTask> t =
            made(tasktest::task(11, 1, tasktest::award("goldCoin", 1), tasktest::action("coin", 9)));
        ASSERT_TRUE(t);
        // Because a new task already reads as claimed, the text "coin=3" passes only if
        // unSerialize clears the claim itself when the text has no entry for it.
        EXPECT_TRUE(t->isAwarded()) << "claimed until a record was read";
        t->unSerialize(std::string(c.text));
        // The cast is unchecked and holds only because the map above has type 1, the action kind.
        auto* a = static_cast<CTask_action*>(t.get());
        EXPECT_EQ(a->getCount("coin"), c.coins) << c.text;
        EXPECT_EQ(t->isAwarded(), c.awarded) << c.text;
        EXPECT_EQ(t->serialize2Str(),
                  "coin=" + std::to_string(c.coins) + ",getAward=" + (c.awarded ? "1" : "0"));
        t->retire();
    }
}

TEST_F(TaskFixture, TheFileBuildsTheKnownTasksAndSkipsTheRest) {
    startTasks();
    EXPECT_EQ(idsOf(tasks->getGrowTask()), (std::vector<int>{1, 2, 3, 4, 5})) << "6 has no kind, 7 no entry";
    EXPECT_EQ(idsOf(tasks->getDayTask()), (std::vector<int>{11, 12, 13}));
    // The full list has the grow tasks first and the daily ones after them.
    EXPECT_EQ(idsOf(tasks->getTaskVec()), (std::vector<int>{1, 2, 3, 4, 5, 11, 12, 13}));
    EXPECT_EQ(taskOf(1)->getCategory(), CTask::CATEGORY_GROW);
    EXPECT_EQ(taskOf(12)->getCategory(), CTask::CATEGORY_DAY);
    EXPECT_EQ(taskOf(2)->getTitle(), "task 2");
    EXPECT_EQ(taskOf(2)->getIcon(), "ui/res/task/icon_win.png");
    EXPECT_FALSE(taskOf(2)->isAwarded()) << "a task without a record starts unclaimed";
    // 12:00 local: the hour task is open; nothing else holds yet.
    EXPECT_EQ(tasks->getCanAwardTaskNum(), 1);
}

TEST_F(TaskFixture, EachActionCountsFromItsEvent) {
    startTasks();
    // Only for ids of action tasks: the cast is unchecked, and 1 (stars) and 12 (hours) are other
    // classes.
    auto count = [this](int id, const char* name) {
        return static_cast<CTask_action*>(taskOf(id))->getCount(name);
    };
    // Drops what starting the tasks posted, so the total below holds only the changes made by the
    // four coins.
    seen.clear();
    for (int kind : {1, 7, 2, 7})
        postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(kind));
    EXPECT_EQ(count(3, "coin"), 4) << "every kind";
    EXPECT_EQ(count(4, "coin"), 2) << "only kind 7";
    EXPECT_EQ(count(11, "coin"), 4);
    // One change event per task that counted, not per coin: task 3 four times, task 4 twice for
    // kind 7, task 11 four times, 10 in all.
    EXPECT_EQ(countOf(UEV_GAME_TASK_CHANGED), 4 + 2 + 4);

    // The event carries the stage reached, and the count keeps the highest instead of adding: 5
    // and then 3 leaves 5, not 8.
    postGame(UEV_GAME_ENDLESS_STAGE_REACHED, vexa::Value(5));
    postGame(UEV_GAME_ENDLESS_STAGE_REACHED, vexa::Value(3));
    EXPECT_EQ(count(3, "wujinStage"), 5) << "a lower stage does not lower it";
    postGame(UEV_GAME_LEVEL_WON);
    postGame(UEV_GAME_LEVEL_WON);
    EXPECT_EQ(count(2, "winJuQing"), 2);
    record->changeRoleLv(2, 1);
    record->changeRoleLv(5, 1);
    EXPECT_EQ(count(5, "unlockRole"), 3) << "owned roles, role 1 included";
    // Role 1 is already owned, so this is an upgrade. The count of exactly 1 also shows that the
    // two unlocks above were not taken for upgrades.
    record->changeRoleLv(1, 2);
    EXPECT_EQ(count(13, "upgradeRole"), 1);
    postGame(UEV_GAME_ENDLESS_RUN_ENDED); // no task counts endless runs here
    for (int id : {2, 3, 4, 5, 11, 13})
        EXPECT_TRUE(taskOf(id)->check()) << id;
}

TEST_F(TaskFixture, CoinCountsAreWrittenWhenTheWorldEndsOtherCountsAtOnce) {
    startTasks();
    // Kind 7 counts for tasks 3, 4 and 11 alike, so this one coin serves all the record checks
    // below.
    postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(7));
    EXPECT_EQ(record->getGrowTaskRecord(4), "") << "not written during the run";
    postGame(UEV_GAME_LEVEL_WON);
    EXPECT_EQ(record->getGrowTaskRecord(2), "winJuQing=1,getAward=0");
    postGame(UEV_GAME_WORLD_ENDED);
    EXPECT_EQ(record->getGrowTaskRecord(4), "coin=1,getAward=0");
    // A task with several actions writes each of them, even one still at 0.
    EXPECT_EQ(record->getGrowTaskRecord(3), "coin=1,wujinStage=0,getAward=0");
    EXPECT_EQ(record->getDayTaskRecord(11), "coin=1,getAward=0");
}

TEST_F(TaskFixture, AClaimGivesEveryAwardOnceAndOnlyWhenTheConditionHolds) {
    startTasks();
    CTask* wins = taskOf(2);
    EXPECT_FALSE(wins->finish()) << "not won yet";
    EXPECT_EQ(record->getGoldNum(), 500);
    postGame(UEV_GAME_LEVEL_WON);
    postGame(UEV_GAME_LEVEL_WON);
    // The wins posted changes too; they are cleared so that the two totals below belong to the
    // claim alone.
    seen.clear();
    tasks->finishTask(wins);
    EXPECT_EQ(record->getGoldNum(), 600);
    EXPECT_EQ(record->getGemNum(), 10);
    EXPECT_TRUE(wins->isAwarded());
    EXPECT_EQ(countOf(UEV_GAME_RECORD_CHANGED), 2) << "one per award";
    EXPECT_EQ(countOf(UEV_GAME_TASK_CHANGED), 1);
    EXPECT_EQ(record->getGrowTaskRecord(2), "winJuQing=2,getAward=1");
    // A second claim is refused by the task itself, and the 600 coins stay as they were.
    EXPECT_FALSE(wins->finish());
    EXPECT_EQ(record->getGoldNum(), 600);
    EXPECT_EQ(idsOf(tasks->getGrowTask()), (std::vector<int>{1, 2, 3, 4, 5})) << "grow tasks stay listed";

    // A role award unlocks the role, which an unlock task counts.
    CTask* stars = taskOf(1);
    // Three stars in chapter 1 fall short of the 4 asked; the one from chapter 2 below completes
    // them.
    record->refreshLevelStarNum("1-1", 3);
    EXPECT_FALSE(stars->check());
    record->refreshLevelStarNum("2-2", 1);
    EXPECT_TRUE(stars->check()) << "both chapters count";
    EXPECT_EQ(stars->getProgress(), (std::pair<int, int>{4, 4}));
    // The claim raises role 2 to level 1, and task 5 counts that within the same call: role 1 and
    // role 2 make 2.
    tasks->finishTask(stars);
    EXPECT_EQ(record->getRoleLv(2), 1);
    EXPECT_EQ(static_cast<CTask_action*>(taskOf(5))->getCount("unlockRole"), 2);

    // A claimed daily task leaves the daily list.
    tasks->finishTask(taskOf(12));
    EXPECT_EQ(record->getPower(), 11);
    EXPECT_EQ(idsOf(tasks->getDayTask()), (std::vector<int>{11, 13}));
    // An hour task has no counts, so its record is the claim alone.
    EXPECT_EQ(record->getDayTaskRecord(12), "getAward=1");
}

TEST_F(TaskFixture, AStarConditionOnceMetStaysMet) {
    startTasks();
    record->refreshLevelStarNum("1-2", 3);
    record->refreshLevelStarNum("2-1", 1);
    ASSERT_TRUE(taskOf(1)->check());
    // Written straight to the key, so that the sum drops from 4 to 1. The check below can then
    // hold only because the task remembers having been met.
    record->setIntegerForKey(recordkey::levelStar("1-2").c_str(), 0); // only damage lowers stars
    EXPECT_TRUE(taskOf(1)->check());
}

// The start hour is included and the end hour is not: 12 to 14 opens at 12:00:00 and is shut at
// 14:00:00. A value of -1 leaves that side without a limit.
TEST_F(TaskFixture, AnHourTaskIsOpenInItsHoursAndNeverWithoutAServerTime) {
    struct Case {
        int begin, end;
        const char* local;
        bool open;
    } cases[] = {
        {12, 14, "2027-03-01T11:59:59", false}, {12, 14, "2027-03-01T12:00:00", true},
        {12, 14, "2027-03-01T13:59:59", true},  {12, 14, "2027-03-01T14:00:00", false},
        {-1, 14, "2027-03-01T03:00:00", true},  {12, -1, "2027-03-01T23:30:00", true},
        {-1, -1, "2027-03-01T05:00:00", true},  {0, 24, "2027-03-01T00:00:00", true},
    };
    startRecord();
    for (const Case& c : cases) {
        vexa::RefPtr<CTask> t =
            made(tasktest::task(12, 2, tasktest::award("power", 1),
                                vexa::Value(vexa::ValueMap{{"beginHour", vexa::Value(c.begin)},
                                                           {"endHour", vexa::Value(c.end)}})));
        // The clock moves after the task is made, so check() has to read the hour at each call and
        // not keep the one from its creation.
        jumpTo(c.local);
        EXPECT_EQ(t->check(), c.open) << c.begin << "-" << c.end << " at " << c.local;
        EXPECT_EQ(t->getProgress(), (std::pair<int, int>{c.open ? 1 : 0, 1}));
    }

    // The server time is forgotten and cannot be had again: the hours are not open.
    serverUp = false;
    clock = localTime("2027-03-01T15:00:00"); // the clock jumped
    // With -1 on both sides no hour can shut this task, so a false check() below can come only
    // from the unknown time.
    vexa::RefPtr<CTask> t = made(tasktest::task(
        12, 2, tasktest::award("power", 1),
        vexa::Value(vexa::ValueMap{{"beginHour", vexa::Value(-1)}, {"endHour", vexa::Value(-1)}})));
    step(10);
    ASSERT_FALSE(record->isServerTimeKnown());
    EXPECT_FALSE(t->check());
}

TEST_F(TaskFixture, ProgressAndClaimsSurviveARestart) {
    startTasks();
    postGame(UEV_GAME_LEVEL_WON);
    postGame(UEV_GAME_LEVEL_WON);
    tasks->finishTask(taskOf(2));
    for (int i = 0; i < 2; ++i)
        postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(1));
    postGame(UEV_GAME_ENDLESS_STAGE_REACHED, vexa::Value(4));
    postGame(UEV_GAME_WORLD_ENDED);
    // Nothing writes this third coin, so the counts read after the restart are 2 and not 3.
    postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(1)); // after the last save: lost with the session

    restartAt("2027-03-01T18:00:00");
    EXPECT_TRUE(taskOf(2)->isAwarded());
    // The two wins still meet the condition; it is the restored claim that rules out another.
    EXPECT_FALSE(taskOf(2)->isClaimable());
    auto* both = static_cast<CTask_action*>(taskOf(3));
    EXPECT_EQ(both->getCount("coin"), 2);
    EXPECT_EQ(both->getCount("wujinStage"), 4);
    // Progress adds up both actions: 2 coins and stage 4 make 6, against 8 for the two goals
    // together.
    EXPECT_EQ(both->getProgress(), (std::pair<int, int>{6, 8}));
    EXPECT_EQ(static_cast<CTask_action*>(taskOf(11))->getCount("coin"), 2) << "the same day";
}

TEST_F(TaskFixture, ANewDayClearsTheDailyTasks) {
    startTasks();
    for (int i = 0; i < 2; ++i)
        postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(1));
    postGame(UEV_GAME_WORLD_ENDED);
    tasks->finishTask(taskOf(12)); // 12:00: the hour task is claimed
    tasks->finishTask(taskOf(11));
    EXPECT_EQ(idsOf(tasks->getDayTask()), (std::vector<int>{13}));

    // The next day's first start: every daily task from 0, unclaimed; grow tasks keep theirs.
    restartAt("2027-03-02T12:30:00");
    EXPECT_EQ(idsOf(tasks->getDayTask()), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(static_cast<CTask_action*>(taskOf(11))->getCount("coin"), 0);
    EXPECT_FALSE(taskOf(11)->isAwarded());
    // 12:30 lies within the task's hours, so with yesterday's claim cleared it can be claimed
    // again at once.
    EXPECT_TRUE(taskOf(12)->isClaimable());
    // The stored text is emptied too, not just the count in memory; otherwise a later start could
    // read yesterday's claim back.
    EXPECT_EQ(record->getDayTaskRecord(11), "");
    EXPECT_EQ(static_cast<CTask_action*>(taskOf(3))->getCount("coin"), 2);
    EXPECT_EQ(record->getRefreshDayTaskTime(), now());
}

TEST_F(TaskFixture, ASessionThatPassesMidnightStartsTheNewDaysTasks) {
    clock = localTime("2027-03-01T23:59:00");
    startTasks();
    postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(1));
    // Holding a reference also keeps the old address in use, so the new task cannot be placed
    // there and the pointer comparison below means something.
    const vexa::RefPtr<CTask> yesterdays(taskOf(11)); // a row still shows it
    pass(60);                                         // midnight
    CTask* today = taskOf(11);
    ASSERT_NE(today, yesterdays.get());
    EXPECT_EQ(static_cast<CTask_action*>(today)->getCount("coin"), 0);
    EXPECT_TRUE(yesterdays->isRetired());
    postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(1));
    postGame(UEV_GAME_WORLD_ENDED);
    // Had the old task still been listening, it would have gone from 1 to 2 and could have written
    // "coin=2" over this record.
    EXPECT_EQ(record->getDayTaskRecord(11), "coin=1,getAward=0") << "yesterday's task writes nothing";

    // 05:00 is no new day for the tasks: counts not written yet are kept.
    postGame(UEV_GAME_COINS_COLLECTED, vexa::Value(1));
    pass(5 * 3600);
    EXPECT_EQ(taskOf(11), today);
    // One coin was saved and one was not. A task rebuilt at 05:00 would have read back only the
    // saved 1.
    EXPECT_EQ(static_cast<CTask_action*>(today)->getCount("coin"), 2);
}

TEST_F(TaskFixture, DailyTasksWaitForTheServerTime) {
    serverUp = false;
    startRecord(false);
    record->updateDayInfo();
    tasks = CTaskMgr::getInstance();
    tasks->initTask();
    EXPECT_EQ(idsOf(tasks->getGrowTask()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(tasks->getDayTask().empty());
    serverUp = true;
    // No second initTask: once the time arrives, the manager adds the daily tasks by itself.
    step(2);
    EXPECT_EQ(idsOf(tasks->getDayTask()), (std::vector<int>{11, 12, 13}));
}

TEST_F(TaskFixture, AMissingTaskFileGivesNoTasks) {
    std::filesystem::remove(dir.file("config/task.con"));
    startRecord();
    tasks = CTaskMgr::getInstance();
    // The failure is reported by the return value, and the manager can still be asked for its
    // lists and its number of claimable tasks.
    EXPECT_FALSE(tasks->initTask());
    EXPECT_TRUE(tasks->getTaskVec().empty());
    EXPECT_EQ(tasks->getCanAwardTaskNum(), 0);
}
