#include "game/map/collect/CBlock_CoinGroup.h"

#include "CollectFixture.h"

#include <gtest/gtest.h>

using namespace collecttest;

namespace {

// A story world whose level may be an award level.
class AwardWorld : public CGameWorld {
public:
    static AwardWorld* make(const ValueMap& desc, int type) {
        auto* w = new AwardWorld();
        w->_type = type;
        if (!w->init(desc)) {
            w->release();
            return nullptr;
        }
        w->autorelease();
        return w;
    }
    int type() const override { return _type; }
    int _type = 1;
};

class CoinGroupTest : public CollectFixture {
protected:
    void useWorldOf(int type, bool award) {
        world->end();
        world->getRootNode()->removeFromParent();
        ValueMap desc = levelDesc();
        desc["awardLevel"] = Value(award);
        world.reset(AwardWorld::make(desc, type));
        ASSERT_TRUE(world);
        scene->addChild(world->getRootNode());
        world->start();
    }
    /** Three coins of kind in a group (with the group's own parameters). */
    CBlock_CoinGroup* placeGroup(int kind, const std::string& groupParams = "") {
        const std::string p = "p-coinType:" + std::to_string(kind);
        return placeOn<CBlock_CoinGroup>(
            1, {groupNode("blockCoinGroup", Vec2(324, 500),
                          {coinNode(Vec2(-120, 0), p), coinNode(Vec2(0, 0), p), coinNode(Vec2(120, 0), p)},
                          groupParams)});
    }
    void listenBonus() {
        CEventMgr::getInstance()->registerEventLse(UEC_BLOCK, [this](USER_EVENTDATA e) {
            if (e.getEventCodeInt() == UEV_BLOCK_COIN_GROUP_DONE)
                bonuses.push_back(e.getEventData().asFloat());
            return false;
        });
        listenGame();
    }
    /** Takes every coin of the group, one rider each. */
    void takeAll(CBlock_CoinGroup* group) {
        const std::vector<CBaseMapBlock*> coins = group->getInsideBlocks();
        std::vector<Vec2> places;
        for (CBaseMapBlock* c : coins)
            places.push_back(where(c));
        for (const Vec2& at : places)
            dismiss(takeAt(at));
    }
    std::vector<float> bonuses;
};

} // namespace

TEST_F(CoinGroupTest, TheLastCoinPaysATenthOfTheTotalThatApplies) {
    struct Case {
        int worldType;
        bool award;
        int kind;
        float bonus;
    } cases[] = {
        {1, false, 0, 1.0f},                       // floor(0.1 x 15)
        {1, true, 0, 6.0f},                        // floor(0.1 x 60): four times in a story award level
        {2, true, 0, 3.0f},                        // floor(0.1 x 30): twice in an endless award run
        {2, false, 0, 1.0f},  {1, false, 6, 3.0f}, // floor(0.1 x 36)
        {1, true, 9, 7.0f},                        // floor(0.1 x 72)
        {1, true, 7, 0.0f},                        // kinds 7 and 8 are worth nothing
        {1, false, 42, 0.0f},                      // nor are kinds outside the table
    };
    listenBonus();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.worldType << (c.award ? " award " : " ") << c.kind);
        useWorldOf(c.worldType, c.award);
        bonuses.clear();
        events.clear();
        CBlock_CoinGroup* group = placeGroup(c.kind);
        ASSERT_NE(group, nullptr);
        vexa::RefPtr<CBlock_CoinGroup> keep(group);
        EXPECT_FLOAT_EQ(group->getBonus(), c.bonus);
        takeAll(group);
        EXPECT_EQ(bonuses, std::vector<float>{c.bonus});
        EXPECT_EQ(seen(UEV_GAME_GROUP_COIN_TAKEN), 1);
        if (c.worldType == 1) {
            EXPECT_FALSE(group->isInGameWorld());
        } else {
            EXPECT_FALSE(group->getRenderNode()->isVisible());
            EXPECT_EQ(group->getRemovedBlocks().size(), 3u);
        }
    }
}

TEST_F(CoinGroupTest, NothingIsPaidBeforeTheLastCoin) {
    listenBonus();
    CBlock_CoinGroup* group = placeGroup(0);
    dismiss(take(group->getInsideBlocks().front()));
    dismiss(take(group->getInsideBlocks().front()));
    EXPECT_TRUE(bonuses.empty());
    EXPECT_EQ(seen(UEV_GAME_GROUP_COIN_TAKEN), 0);
    EXPECT_TRUE(group->isInGameWorld());
}

TEST_F(CoinGroupTest, TheGroupsCoinTypeReachesItsCoinsAndItsBonus) {
    // The group's "coinType" overrides the coins' own; the totals follow it.
    CBlock_CoinGroup* group = placeGroup(0, "p-coinType:6");
    for (CBaseMapBlock* b : group->getInsideBlocks())
        EXPECT_EQ(static_cast<CBlock_goldCoin*>(b)->getCoinType(), 6);
    EXPECT_FLOAT_EQ(group->getPlainTotal(), 36.0f);
    EXPECT_FLOAT_EQ(group->getAwardTotal(), 144.0f);
    EXPECT_FLOAT_EQ(group->getEndlessAwardTotal(), 72.0f);
    // A key the group lacks leaves the coins' own.
    CBlock_CoinGroup* counted = placeGroup(1, "p-CBGCAddCoinNum:4");
    for (CBaseMapBlock* b : counted->getInsideBlocks()) {
        EXPECT_EQ(static_cast<CBlock_goldCoin*>(b)->getCoinType(), 1);
        EXPECT_EQ(static_cast<CBlock_goldCoin*>(b)->getAddCoinNum(), 4);
    }
}

TEST_F(CoinGroupTest, ThePlayerCountsTheCoinsAndTheBonus) {
    // The world's own player walks through a group of three kind-0 coins.
    CBlock_CoinGroup* group = placeGroup(0);
    vexa::RefPtr<CBlock_CoinGroup> keep(group); // it leaves the world with its last coin
    CPlayer* p = world->getPlayer();
    vexa::Node* n = p->getRenderNode();
    n->setPosition(where(group) + Vec2(-240, 0));
    step();
    for (int i = 0; i < 30; ++i) {
        n->setPosition(n->getPosition() + Vec2(16, 0));
        step();
    }
    EXPECT_EQ(p->getGoldCoinNum(), 3);
    EXPECT_EQ(p->getGoldCoinPoint(), 3);
    EXPECT_EQ(p->getOneCoinNum(0), 3);
    // 3 x 5 points for the coins and the bonus of 1 (floor(0.1 x 15)).
    EXPECT_FLOAT_EQ(world->getManifestationScoreValue(), 16.0f);
    EXPECT_FALSE(group->isInGameWorld());
}

TEST_F(CoinGroupTest, AnEndlessGroupComesBackWholeOnReset) {
    useWorldOf(2, false);
    listenBonus();
    CBlock_CoinGroup* group = placeGroup(2);
    takeAll(group);
    group->reset();
    EXPECT_TRUE(group->getRenderNode()->isVisible());
    ASSERT_EQ(group->getInsideBlocks().size(), 3u);
    for (CBaseMapBlock* b : group->getInsideBlocks()) {
        EXPECT_TRUE(b->getRenderNode()->isVisible());
        EXPECT_TRUE(b->isPhyEnable());
    }
    takeAll(group);
    EXPECT_EQ(bonuses.size(), 2u); // paid again after the reset
}
