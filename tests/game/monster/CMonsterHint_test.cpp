// The first-meeting hint: a monster whose layout asks for it raises it once it has come up to
// 70 % of the screen height (on the next frame): the world pauses, a touch area of the kind's
// size goes over the monster, the tutorial guide shows the kind's type with that area as its
// touchable button, and the tap that closes it resumes the world. Once shown, no monster of the
// kind raises it again; without a guide to show it nothing is spent.
#include "game/app/CSceneMgr.h"
#include "game/monster/CMonsterHint.h"
#include "game/monster/MonsterFixture.h"
#include "game/monster/walkers/CMonsterMechanicalFly.h"
#include "game/monster/walkers/CMonsterMoveOnPedal.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/anim/SkeletonLayoutNodes.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

using namespace monstertest;

namespace {

class HintTest : public MonsterFixture {
protected:
    void SetUp() override {
        MonsterFixture::SetUp();
        // The game scene, with the interface the guide is shown in (its layout is found
        // through the game's "ui/" search path).
        vexa::FileUtils::getInstance()->addSearchPath("ui/");
        vexa::registerSkeletonLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
        scene->setTag(CSceneMgr::kGameSceneTag);
        CUISystem::getInstance()->changeScene(scene);
    }
    static CUIGuide* shown() { return CtGuide::getInstance()->getShownGuide(); }
    static bool stillToShow(const char* key) {
        return CGameRecordDataMgr::getInstance()->getBoolForKey(key, true);
    }
    /** A tap anywhere (a hint closes on any tap). */
    void tap() {
        vexa::Touch* finger = vexa::Touch::create(0, Vec2(324, 540));
        finger->retain();
        vexa::EventTouch down(vexa::EventTouch::EventCode::BEGAN, {finger});
        director->getEventDispatcher()->dispatchEvent(&down);
        step();
        vexa::EventTouch up(vexa::EventTouch::EventCode::ENDED, {finger});
        director->getEventDispatcher()->dispatchEvent(&up);
        finger->release();
        step();
    }
};

} // namespace

TEST_F(HintTest, ShowsOnceTheMonsterIsInViewThenNeverAgain) {
    // Its section starts high: the walker stands 900 px up, above 70 % of the screen.
    vexa::Node* walker = monsterNode("monsterMove", Vec2(324, 919), "p-NEEDHINT:1");
    CMapSection* s = place({pedalAt(Vec2(324, 900)), walker});
    auto* monster = monsterOf<CMonsterMoveOnPedal>(s, walker);
    ASSERT_NE(monster, nullptr);
    EXPECT_TRUE(monster->isHintPending());
    step(10);
    EXPECT_EQ(shown(), nullptr);
    // It comes into view: the hint comes on the next frame.
    s->getRenderNode()->setPositionY(-200.0f);
    step();
    EXPECT_FALSE(monster->isHintPending());
    EXPECT_EQ(shown(), nullptr);
    step();
    CUIGuide* guide = shown();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getShowType(), 12);
    EXPECT_TRUE(guide->isTapAnywhere());
    EXPECT_TRUE(world->isPaused());
    EXPECT_FALSE(stillToShow("block_monsterpp_haha_33"));
    vexa::RefPtr<vexa::Node> area(guide->getCanTouchBut());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getParent(), walker);
    EXPECT_EQ(area->getContentSize(), vexa::Size(105, 115));
    EXPECT_EQ(area->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(area->getCameraMask(), CMonsterHint::kTouchAreaCameraMask);
    // Closed: the world plays on and the area goes.
    tap();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(world->isPaused());
    EXPECT_EQ(area->getParent(), nullptr);

    // Another walker asking for it, in this run or a later one: no hint; a fly has its own.
    useWorld(false);
    CUISystem::getInstance()->changeScene(scene);
    vexa::Node* second = monsterNode("monsterMove", Vec2(200, 319), "p-NEEDHINT:1");
    vexa::Node* fly = monsterNode("monsterMechanicalFly", Vec2(450, 319), "p-NEEDHINT:yes");
    s = place({pedalAt(Vec2(200, 300)), second, pedalAt(Vec2(450, 300)), fly});
    EXPECT_FALSE(monsterOf<CMonster>(s, second)->isHintPending());
    step(3);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getShowType(), 14);
    EXPECT_EQ(shown()->getCanTouchBut()->getContentSize(), vexa::Size(105, 80));
}

TEST_F(HintTest, TwoMonstersOfAKindInViewTogetherShowItOnce) {
    // Another guide is up: both hints wait for it.
    CtGuide::getInstance()->showGuideWhenFree([] { CUIGuide::open(2, nullptr, nullptr); });
    step();
    ASSERT_NE(shown(), nullptr);
    vexa::Node* a = monsterNode("monsterMove", Vec2(200, 319), "p-NEEDHINT:1");
    vexa::Node* b = monsterNode("monsterMove", Vec2(450, 319), "p-NEEDHINT:1");
    CMapSection* s = place({pedalAt(Vec2(200, 300)), a, pedalAt(Vec2(450, 300)), b});
    EXPECT_TRUE(monsterOf<CMonster>(s, a)->isHintPending());
    EXPECT_TRUE(monsterOf<CMonster>(s, b)->isHintPending());
    step(3);
    EXPECT_EQ(CtGuide::getInstance()->getWaitingGuideCount(), 2u);
    tap();
    step();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getShowType(), 12);
    // The second waits for the first to close, then finds the hint shown.
    tap();
    step(2);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(world->isPaused());
}

TEST_F(HintTest, WithoutTheParameterNothingIsShown) {
    vexa::Node* plain = monsterNode("monsterMove", Vec2(200, 319));
    CMapSection* s = place({pedalAt(Vec2(200, 300)), plain});
    EXPECT_FALSE(monsterOf<CMonster>(s, plain)->isHintPending());
    step(3);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(MonsterFixture, WithoutTheInterfaceOnStageNoHintIsShownOrSpent) {
    // The level viewer's scene has no interface: a guide there could never be closed. (The
    // guide itself could be made.)
    vexa::FileUtils::getInstance()->addSearchPath("ui/");
    vexa::registerSkeletonLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
    ASSERT_NE(CUISystem::getInstance()->getDlg(DT_GUIDE), nullptr);
    vexa::Node* asks = monsterNode("monsterMove", Vec2(450, 319), "p-NEEDHINT:1");
    CMapSection* s = place({pedalAt(Vec2(450, 300)), asks});
    EXPECT_TRUE(monsterOf<CMonster>(s, asks)->isHintPending());
    step(3);
    EXPECT_EQ(CtGuide::getInstance()->getShownGuide(), nullptr);
    EXPECT_FALSE(world->isPaused());
    EXPECT_TRUE(CGameRecordDataMgr::getInstance()->getBoolForKey("block_monsterpp_haha_33", true));
    EXPECT_EQ(asks->getChildrenCount(), 2u); // its "root" and its skeleton: no touch area
}
