/*
 * Checks that singletons are destroyed newest first, and that one deleted by hand is left out of
 * that teardown. Both managers write to g_log from their destructors, so the log holds the
 * destruction order as text, and each test clears it before creating anything.
 */
#include "game/app/CSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

class CFirstMgr : public CSingleton<CFirstMgr> {
public:
    ~CFirstMgr() override { g_log.push_back("first"); }
};

class CSecondMgr : public CSingleton<CSecondMgr> {
public:
    // The base constructor has already run here, so this shows that _singleton is set during
    // construction, before getInstance returns.
    CSecondMgr() { sawItself = (CSecondMgr::_singleton == this); }
    ~CSecondMgr() override {
        // A manager may use, in its destructor, a singleton made before it.
        g_log.push_back(CFirstMgr::_singleton ? "second(first alive)" : "second(first gone)");
    }
    bool sawItself = false;
};

} // namespace

TEST(CSingleton, DestroyedInReverseCreationOrder) {
    g_log.clear();
    CSingletonMgr::destoryAllGlobalInstance();
    CFirstMgr* a = CFirstMgr::getInstance();
    CSecondMgr* b = CSecondMgr::getInstance();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->sawItself);
    EXPECT_EQ(CFirstMgr::getInstance(), a);
    CSingletonMgr::destoryAllGlobalInstance();
    EXPECT_EQ(g_log, (std::vector<std::string>{"second(first alive)", "first"}));
    EXPECT_EQ(CFirstMgr::_singleton, nullptr);
    EXPECT_EQ(CSingletonMgr::count(), 0u);
    // A later getInstance builds a fresh instance.
    EXPECT_NE(CFirstMgr::getInstance(), nullptr);
    CSingletonMgr::destoryAllGlobalInstance();
}

TEST(CSingleton, InstanceDeletedByHandIsNotDeletedAgain) {
    g_log.clear();
    CFirstMgr* a = CFirstMgr::getInstance();
    // If the deleted object stayed registered, the teardown below would delete it twice.
    delete a;
    EXPECT_EQ(CFirstMgr::_singleton, nullptr);
    CSingletonMgr::destoryAllGlobalInstance();
    EXPECT_EQ(g_log, (std::vector<std::string>{"first"}));
}
