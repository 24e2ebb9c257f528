// The task file the game ships, read as the game reads it (protected, through FileUtils): every
// listed task is built, can be done with the game's content, and shows pictures that exist.
#include "game/app/CResourceCipher.h"
#include "game/app/CSingletonMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/tasks/CTaskMgr.h"
#include "game/app/tasks/CTask_action.h"
#include "game/app/tasks/CTask_staticCondition_star.h"
#include "game/app/tasks/CTask_timeAward.h"
#include "game/app/tasks/TaskKinds.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Runs the shipped task file through two tests on a fixture that starts the record store and the
// task manager with an in-memory UserDefault. The same file is also read a second time as raw
// values and indexed by id, so a test can compare what the file says with the tasks built from it.
// One test builds each id of the grow and day lists itself and checks it against the level table
// and the resources. The other asks the manager for the role tasks and builds the tutorial task.
class ShippedTasksTest : public ::testing::Test {
protected:
    // The order matters: the resource root comes before any file is read, and the in-memory
    // UserDefault before the managers that start on top of it. A failed ASSERT here makes gtest
    // skip the test body, so the bodies can rely on tasks being set.
    void SetUp() override {
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        ASSERT_TRUE(CResourceCipher::installBuildKeys());
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
        ASSERT_TRUE(CGameRecordDataMgr::getInstance()->init());
        tasks = CTaskMgr::getInstance();
        ASSERT_TRUE(tasks->initTask());
        file = vexa::FileUtils::getInstance()->getValueMapFromFile(CTaskMgr::kTaskFile);
        for (const vexa::Value& t : vexa::valueForKey(file, "taskList").asValueVector())
            byId[vexa::valueForKey(t.asValueMap(), "id").asInt()] = t;
    }
    // The singletons go first, while UserDefault and FileUtils still exist for them; the pool is
    // cleared last, so it also takes what the earlier steps autoreleased.
    void TearDown() override {
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        vexa::FileUtils::destroyInstance();
        vexa::AutoreleasePool::getInstance().clear(); // the listeners made autoreleased, without frames
    }
    /** A task of the file made as the manager makes it (the daily ones wait for a server time
     *  in the manager, so they are made here). */
    vexa::RefPtr<CTask> make(int id) {
        // Indexing adds an empty entry for an unknown id, which is why the loop over the lists
        // checks byId.count before calling this.
        const vexa::Value& map = byId[id];
        CTask* t = createTaskOfType(vexa::valueForKey(map.asValueMap(), "type").asInt());
        vexa::RefPtr<CTask> task(t);
        // The RefPtr holds its own reference by now, so giving up the one from creation leaves it
        // the sole owner. An unknown type gives null and skips this.
        if (t) t->release();
        // A condition that init refuses also ends as null, so callers need just one check for both
        // failures.
        if (task && !task->init(map)) task.reset();
        return task;
    }
    static bool exists(const std::string& file) { return vexa::FileUtils::getInstance()->isFileExist(file); }

    // Borrowed: the singleton is destroyed in TearDown, not through this pointer.
    CTaskMgr* tasks = nullptr;
    vexa::ValueMap file;
    std::map<int, vexa::Value> byId;
};

} // namespace

TEST_F(ShippedTasksTest, EveryListedTaskIsBuiltAndCanBeDone) {
    const std::vector<std::string> grow = splitStr(vexa::valueForKey(file, "growTaskIds").asString(), "#");
    const std::vector<std::string> day = splitStr(vexa::valueForKey(file, "dayTaskRanList").asString(), "#");
    EXPECT_EQ(tasks->getGrowTask().size(), grow.size()) << "every grow task is built";
    // Minimum sizes, since the comparison above would also hold for two empty lists.
    EXPECT_GE(grow.size(), 8u);
    EXPECT_GE(day.size(), 5u);

    // The chapters and their best possible stars, from the level table.
    std::map<int, int> maxStars;
    // Each map of a chapter is worth three stars, so a chapter with 3 maps gives 9. Rows that
    // share a bLevelNumber add up.
    for (const vexa::Value& c : CGameRecordDataMgr::getInstance()->getLevelTable())
        maxStars[vexa::valueForKey(c.asValueMap(), "bLevelNumber").asInt()] +=
            3 * static_cast<int>(vexa::valueForKey(c.asValueMap(), "maps").asValueMap().size());

    // Shared by both lists, so an id that is in the grow list and again in the day list fails too.
    std::set<int> seenIds;
    std::set<std::string> actions;
    bool rareCoins = false;
    for (const std::vector<std::string>* list : {&grow, &day}) {
        for (const std::string& text : *list) {
            const int id = std::stoi(text);
            SCOPED_TRACE("task " + text);
            EXPECT_TRUE(seenIds.insert(id).second) << "listed once";
            ASSERT_TRUE(byId.count(id));
            vexa::RefPtr<CTask> task = make(id);
            ASSERT_TRUE(task) << "a known type and a readable condition";
            EXPECT_FALSE(task->getTitle().empty());
            EXPECT_FALSE(task->getDescription().empty());
            EXPECT_TRUE(exists(task->getIcon())) << task->getIcon();
            vexa::ValueVector awards;
            // The file may give one award as a map or several as a vector; both become a vector
            // for the checks below.
            if (task->getAward().getType() == vexa::Value::Type::MAP)
                awards.push_back(task->getAward());
            else
                awards = task->getAward().asValueVector();
            ASSERT_FALSE(awards.empty());
            for (const vexa::Value& a : awards) {
                const vexa::ValueMap& m = a.asValueMap();
                const std::string type = vexa::valueForKey(m, "type").asString();
                // A role is shown by picture and name and carries no amount; the other kinds need
                // a positive num.
                if (type == "role") {
                    EXPECT_TRUE(exists(vexa::valueForKey(m, "roleIconPath").asString()));
                    EXPECT_FALSE(vexa::valueForKey(m, "roleName").asString().empty());
                } else {
                    EXPECT_TRUE(type == "goldCoin" || type == "gem" || type == "power") << type;
                    EXPECT_GT(vexa::valueForKey(m, "num").asInt(), 0);
                }
            }
            // The checks from here depend on the task's class; a task of another class gets just
            // the common ones above.
            if (auto* a = dynamic_cast<CTask_action*>(task.get())) {
                actions.insert(a->getFirstAction());
                EXPECT_GT(a->getProgress().second, 0);
                const vexa::Value& c = vexa::valueForKey(byId[id].asValueMap(), "condition");
                if (vexa::valueForKey(c.asValueMap(), "coinType").asInt() == 7) rareCoins = true;
            } else if (auto* s = dynamic_cast<CTask_staticCondition_star*>(task.get())) {
                int possible = 0;
                for (int chapter : s->getChapters()) {
                    // Looked up before the indexing below, which would itself insert a missing
                    // chapter with 0 stars.
                    EXPECT_TRUE(maxStars.count(chapter)) << "chapter " << chapter;
                    possible += maxStars[chapter];
                }
                EXPECT_GT(s->getStarNum(), 0);
                // For example, chapters of 3 and 2 maps offer 9 + 6 = 15 stars, so a task may ask
                // for 15 but not 16.
                EXPECT_LE(s->getStarNum(), possible) << "reachable";
                EXPECT_FALSE(s->getGoLevel().empty()) << "the go button has a level to offer";
            } else if (auto* t = dynamic_cast<CTask_timeAward*>(task.get())) {
                EXPECT_GE(t->getBeginHour(), 0);
                // Begin lies strictly before end, so a window can't run past midnight; an end of
                // 24 is still allowed.
                EXPECT_LT(t->getBeginHour(), t->getEndHour());
                EXPECT_LE(t->getEndHour(), 24);
            }
            task->retire();
        }
    }
    EXPECT_TRUE(rareCoins) << "a task for the rare coins of level 1-13";
    // Only first actions were collected, so an action that appears solely as a later part of a
    // combined condition doesn't count here.
    for (const TASK_ACTION& a : kTaskActions)
        EXPECT_TRUE(actions.count(a.name)) << "some task counts " << a.name;
}

TEST_F(ShippedTasksTest, TheRoleTasksAndTheTutorialTaskAreWhereTheMenusLookForThem) {
    // Roles 2 and 3 are unlocked by grow tasks 1 and 3: stars in chapter 1, and in 1 and 2.
    struct Case {
        int id, role;
        std::set<int> chapters;
    } cases[] = {{1, 2, {1}}, {3, 3, {1, 2}}};
    for (const Case& c : cases) {
        CTask* task = tasks->getTask(c.id);
        ASSERT_NE(task, nullptr) << c.id;
        EXPECT_EQ(task->getCategory(), CTask::CATEGORY_GROW);
        auto* stars = dynamic_cast<CTask_staticCondition_star*>(task);
        ASSERT_NE(stars, nullptr);
        // Compares the whole set, so an extra chapter fails as well as a missing one.
        EXPECT_EQ(stars->getChapters(), c.chapters);
        EXPECT_EQ(vexa::valueForKey(task->getAward().asValueMap(), "type").asString(), "role");
        EXPECT_EQ(vexa::valueForKey(task->getAward().asValueMap(), "roleId").asInt(), c.role);
    }
    // The tutorial has the player upgrade a role and then claim daily task 14.
    vexa::RefPtr<CTask> tutorial = make(14);
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(static_cast<CTask_action*>(tutorial.get())->getFirstAction(), "upgradeRole");
    // On the fresh in-memory record nothing is counted yet: 0 of the 1 upgrade needed.
    EXPECT_EQ(tutorial->getProgress(), (std::pair<int, int>{0, 1}));
    tutorial->retire();
    const std::string day = vexa::valueForKey(file, "dayTaskRanList").asString();
    // The added marks make the search match whole ids, also at either end of the list: "#14#" is
    // found in "#11#14#" but not in "#114#".
    EXPECT_EQ(("#" + day + "#").find("#14#") != std::string::npos, true) << day;
}
