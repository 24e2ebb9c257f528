// The tutorial's step: 1 on a fresh record, only forward, kept across starts; the small step
// starts again with every step and lives in memory only.
#include "game/app/CSingletonMgr.h"
#include "game/record/CtGuide.h"
#include "support/TestSupport.h"

#include "game/app/CGameStatis.h"

#include "engine/io/HostBridge.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

namespace {

class CtGuideTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override {
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        vexa::HostBridge::destroyInstance();
    }
    void open() {
        vexa::UserDefault::setInstance(vexa::UserDefault::createAtPath(dir.file("record.sqlite")));
    }
    /** A new start of the game: every manager and the store are made again. */
    void restart() {
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::UserDefault::destroyInstance();
        open();
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(CtGuideTest, TheStepOnlyGrowsAndSurvivesARestartTheSmallStepDoesNot) {
    CtGuide* guide = CtGuide::getInstance();
    EXPECT_EQ(guide->getStep(), 1);
    EXPECT_TRUE(guide->isGuideing());
    EXPECT_EQ(guide->getSmallStep(), 0);
    struct Case {
        int set, step, smallStep;
    };
    // Each row: the step asked for, the step and small step afterwards (the small step was
    // moved to 7 before each row).
    const Case cases[] = {{2, 2, 1}, {2, 2, 7}, {4, 4, 1}, {3, 4, 7}, {0, 4, 7}, {-5, 4, 7}};
    for (const Case& c : cases) {
        guide->setSmallStep(7);
        guide->setStep(c.set);
        EXPECT_EQ(guide->getStep(), c.step) << "setStep(" << c.set << ")";
        EXPECT_EQ(guide->getSmallStep(), c.smallStep) << "setStep(" << c.set << ")";
    }
    guide->addSmallStep();
    EXPECT_EQ(guide->getSmallStep(), 8);
    restart();
    guide = CtGuide::getInstance();
    EXPECT_EQ(guide->getStep(), 4);
    EXPECT_EQ(guide->getSmallStep(), 0);
    EXPECT_TRUE(guide->isGuideing());
    // The host hears of the finished tutorial whenever the step is set while it is finished.
    int reports = 0;
    vexa::HostBridge::getInstance()->registerStaticMethod(
        CGameStatis::kHostClass, "tj_newPlayer2", "()V", [&reports](const vexa::ValueVector&) { ++reports; });
    guide->setStep(4);
    EXPECT_EQ(reports, 0);
    guide->setStep(CtGuide::kFinishedStep);
    EXPECT_FALSE(guide->isGuideing());
    EXPECT_EQ(reports, 1);
    guide->setStep(3);
    EXPECT_EQ(guide->getStep(), 5);
    EXPECT_EQ(reports, 2);
}
