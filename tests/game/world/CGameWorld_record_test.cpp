// What the world takes from the record: the selected role (role 1 when the table lacks it), the
// role's level in the player's factors, and the run's power when the world starts.
#include "game/world/CGameWorld.h"

#include "game/app/CPlayerConData.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordKeys.h"
#include "support/GameWorldFixture.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

class WorldRecordTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        // Roles 1 and 3 (both wearing the first role's skeleton); the score factor grows by 0.5
        // a level from 0.1.
        ASSERT_TRUE(CPlayerConData::getInstance()->initWithText(
            "playerType,initHP,baseManifestationFactor,ManifestationFactorAddition,unlockType,"
            "armatureSpineJsonPath,armatureSpineAtlasPath\n"
            "1,1,0.1,0.5,4,player/role_1.json,player/role_1.atlas\n"
            "3,2,0.1,0.5,1,player/role_1.json,player/role_1.atlas\n"));
        record = CGameRecordDataMgr::getInstance();
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->init());
    }
    CGameRecordDataMgr* record = nullptr;
};

} // namespace

TEST_F(WorldRecordTest, TheSelectedRolePlaysAtItsLevel) {
    struct Case {
        int selected, roleLevel;
        int playing;
        int score; // of 100 points at the role's level
    } cases[] = {
        {3, 1, 3, 110}, // level 1: the base factor
        {3, 4, 3, 260}, // 0.1 + 3 x 0.5
        {3, 0, 3, 110}, // a role not owned plays from the base, never below it
        {9, 4, 1, 110}, // a role the table does not have: role 1 plays
        {1, 0, 1, 110}, // role 1 is everyone's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("selected " + std::to_string(c.selected) + " at level " + std::to_string(c.roleLevel));
        record->changeSelectPlayer(c.selected);
        record->setIntegerForKey(recordkey::roleLv(c.selected).c_str(), c.roleLevel);
        CGameWorld* w = makeWorld(levelDesc());
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->getPlayer(), nullptr);
        EXPECT_EQ(w->getPlayer()->getPlayerType(), c.playing);
        EXPECT_EQ(w->getPlayer()->changeManifestationScore(100), c.score);
        CGameWorldMgr::getInstance()->closeOneGameWorld(w);
    }
}

TEST_F(WorldRecordTest, AStoryRunTakesOnePowerAndAnEndlessRunTwo) {
    EXPECT_EQ(record->getPower(), 10);
    CGameWorld* story = makeWorld(levelDesc());
    ASSERT_NE(story, nullptr);
    story->start();
    EXPECT_EQ(record->getPower(), 9);
    EXPECT_TRUE(record->isPowerRecovering());
    story->end();
    CGameWorldMgr::getInstance()->closeOneGameWorld(story);

    auto* endless = new EndlessTypeWorld();
    ASSERT_TRUE(endless->init(levelDesc()));
    endless->autorelease();
    scene->addChild(endless->getRootNode());
    endless->start();
    EXPECT_EQ(record->getPower(), 7);
    endless->end();

    // The last power goes, never below 0.
    record->setIntegerForKey(recordkey::POWER.key, 1);
    endless->start();
    EXPECT_EQ(record->getPower(), 0);
    endless->end();
}
