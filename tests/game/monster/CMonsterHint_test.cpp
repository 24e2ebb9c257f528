// The first-meeting hint: a monster whose layout asks for it raises it once it has come up to
// 70 % of the screen height (on the next frame): the world pauses, a touch area of the kind's
// size goes over the monster, the guide shows the kind's type, and closing it resumes the world.
// Once shown, no monster of the kind raises it again; without the guide nothing is spent.
#include "game/monster/CMonsterHint.h"
#include "game/monster/walkers/CMonsterMechanicalFly.h"
#include "game/monster/walkers/CMonsterMoveOnPedal.h"
#include "game/monster/MonsterFixture.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <functional>

using namespace monstertest;

namespace {

class HintTest : public MonsterFixture {
protected:
    void TearDown() override {
        CMonsterHint::setPresenter(nullptr);
        MonsterFixture::TearDown();
    }
    void presentInto() {
        CMonsterHint::setPresenter([this](int step, vexa::ui::Widget* area, std::function<void()> d) {
            steps.push_back(step);
            touchArea = area;
            done = std::move(d);
            return true;
        });
    }
    static bool stillToShow(const char* key) {
        return CGameRecordDataMgr::getInstance()->getBoolForKey(key, true);
    }

    std::vector<int> steps;
    vexa::ui::Widget* touchArea = nullptr;
    std::function<void()> done;
};

} // namespace

TEST_F(HintTest, ShowsOnceTheMonsterIsInViewThenNeverAgain) {
    presentInto();
    // Its section starts high: the walker stands 900 px up, above 70 % of the screen.
    vexa::Node* walker = monsterNode("monsterMove", Vec2(324, 919), "p-NEEDHINT:1");
    CMapSection* s = place({pedalAt(Vec2(324, 900)), walker});
    auto* monster = monsterOf<CMonsterMoveOnPedal>(s, walker);
    ASSERT_NE(monster, nullptr);
    EXPECT_TRUE(monster->isHintPending());
    step(10);
    EXPECT_TRUE(steps.empty());
    // It comes into view: the hint comes on the next frame.
    s->getRenderNode()->setPositionY(-200.0f);
    step();
    EXPECT_FALSE(monster->isHintPending());
    EXPECT_TRUE(steps.empty());
    step();
    ASSERT_EQ(steps, std::vector<int>{12});
    EXPECT_TRUE(world->isPaused());
    EXPECT_FALSE(stillToShow("block_monsterpp_haha_33"));
    ASSERT_NE(touchArea, nullptr);
    EXPECT_EQ(touchArea->getParent(), walker);
    EXPECT_EQ(touchArea->getContentSize(), vexa::Size(105, 115));
    EXPECT_EQ(touchArea->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(touchArea->getCameraMask(), 32u);
    // Closed: the world plays on and the area goes.
    done();
    EXPECT_FALSE(world->isPaused());
    EXPECT_EQ(touchArea->getParent(), nullptr);

    // Another walker asking for it, in this run or a later one: no hint; a fly has its own.
    useWorld(false);
    steps.clear();
    vexa::Node* second = monsterNode("monsterMove", Vec2(200, 319), "p-NEEDHINT:1");
    vexa::Node* fly = monsterNode("monsterMechanicalFly", Vec2(450, 319), "p-NEEDHINT:yes");
    s = place({pedalAt(Vec2(200, 300)), second, pedalAt(Vec2(450, 300)), fly});
    EXPECT_FALSE(monsterOf<CMonster>(s, second)->isHintPending());
    step(3);
    EXPECT_EQ(steps, std::vector<int>{14});
    EXPECT_EQ(touchArea->getContentSize(), vexa::Size(105, 80));
}

TEST_F(HintTest, TwoMonstersOfAKindInViewTogetherShowItOnce) {
    presentInto();
    vexa::Node* a = monsterNode("monsterMove", Vec2(200, 319), "p-NEEDHINT:1");
    vexa::Node* b = monsterNode("monsterMove", Vec2(450, 319), "p-NEEDHINT:1");
    CMapSection* s = place({pedalAt(Vec2(200, 300)), a, pedalAt(Vec2(450, 300)), b});
    EXPECT_TRUE(monsterOf<CMonster>(s, a)->isHintPending());
    EXPECT_TRUE(monsterOf<CMonster>(s, b)->isHintPending());
    step(3);
    EXPECT_EQ(steps, std::vector<int>{12});
}

TEST_F(HintTest, WithoutTheParameterOrTheGuideNothingIsShownOrSpent) {
    // No "NEEDHINT": nothing, even with the guide there.
    presentInto();
    vexa::Node* plain = monsterNode("monsterMove", Vec2(200, 319));
    CMapSection* s = place({pedalAt(Vec2(200, 300)), plain});
    EXPECT_FALSE(monsterOf<CMonster>(s, plain)->isHintPending());
    step(3);
    EXPECT_TRUE(steps.empty());

    // No guide overlay: the world plays on and the hint is still to come.
    CMonsterHint::setPresenter(nullptr);
    vexa::Node* asks = monsterNode("monsterMove", Vec2(450, 319), "p-NEEDHINT:1");
    place({pedalAt(Vec2(450, 300)), asks});
    step(3);
    EXPECT_FALSE(world->isPaused());
    EXPECT_TRUE(stillToShow("block_monsterpp_haha_33"));
    EXPECT_EQ(asks->getChildrenCount(), 2u); // its "root" and its skeleton: no touch area
}
