#include "game/map/collect/CBlock_Item.h"

#include "CollectFixture.h"
#include "game/player/items/CGameItemFlyshoe.h"
#include "game/player/items/CGameItem_Shield.h"
#include "game/player/items/GameItemKinds.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordKeys.h"

#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Random.h"
#include "engine/base/Touch.h"
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <typeinfo>

using namespace collecttest;

namespace {

class ItemBoxTest : public CollectFixture {
protected:
    CBlock_Item* placeBox(const std::string& params, const Vec2& pos = Vec2(324, 500)) {
        return placeOn<CBlock_Item>(1, {boxNode(pos, params)});
    }
    /** A rider moved up through box that answers item offers with taken; the items it was
     *  handed (kept, as the box lets go of them). */
    std::vector<vexa::RefPtr<CGameItem>> handedBy(CBlock_Item* box, bool taken = true) {
        std::vector<vexa::RefPtr<CGameItem>> out;
        Rider* r = ride(where(box) - Vec2(0, 120), Vec2(0, 12), 20, [&out, taken](const USER_EVENTDATA& e) {
            if (e.getEventCodeInt() != UEV_BLOCK_ITEM) return false;
            out.emplace_back(CGameItem::fromEventData(e.getEventData()));
            return taken;
        });
        dismiss(r);
        return out;
    }
};

} // namespace

TEST_F(ItemBoxTest, TheSpawnTableIsReadFromItsText) {
    using Table = std::vector<CBlock_Item::SpawnEntry>;
    struct Case {
        const char* params;
        Table table;
        int total;
        int mode;
    } cases[] = {
        {"p-CBIITEMSPAM:{1-50#16-50}", {{50, 1}, {100, 16}}, 100, 2},
        {"p-CBIITEMSPAM:{256-10},CBITEMSPAMTYPE:1", {{10, 256}}, 10, 1},
        // Entries that cannot be read are skipped: no "-", a part that is no number, a negative
        // weight. What is left still works.
        {"p-CBIITEMSPAM:{1-20#16#x-5#32-abc#64--3#128-30}", {{20, 1}, {50, 128}}, 50, 2},
        {"p-CBIITEMSPAM:{5}", {}, 0, 2},
        // Only a text in braces counts; "{}" ends the reading (the mode stays 1).
        {"p-CBIITEMSPAM:1-50", {}, 0, 2},
        {"p-CBIITEMSPAM:{},CBITEMSPAMTYPE:2", {}, 0, 1},
        {"", {}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        CBlock_Item* box = placeBox(c.params);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getSpawnTable(), c.table);
        EXPECT_EQ(box->getTotalWeight(), c.total);
        EXPECT_EQ(box->getSpawnMode(), c.mode);
        // A box with nothing to give is not shown and cannot be touched.
        const bool gives = c.mode == 2 ? !c.table.empty() : box->getFixedItem() != nullptr;
        EXPECT_EQ(box->getRenderNode()->isVisible(), gives);
        EXPECT_EQ(box->isPhyEnable(), gives);
    }
}

TEST_F(ItemBoxTest, TheDrawFollowsTheCumulativeWeights) {
    // {1-50#16-50}: r = 1..50 gives a magnet, 51..100 a shield. The box draws r from the shared
    // engine; a copy with the same seed says which r each draw was.
    CBlock_Item* box = placeBox("p-CBIITEMSPAM:{16-50#1-50},CBITEMSPAMTYPE:3");
    ASSERT_EQ(box->getSpawnTable(), (std::vector<CBlock_Item::SpawnEntry>{{50, 16}, {100, 1}}));
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        vexa::Random::getInstance().setSeed(seed);
        vexa::Random copy(seed);
        const int r = copy.randomInt(1, 100);
        CGameItem* item = box->randAItem(nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getItemType(), r <= 50 ? GIT_SHIELD : GIT_MAGNET) << "r = " << r;
    }
}

TEST_F(ItemBoxTest, WeightsThatAddUpToNothingGiveNothing) {
    CBlock_Item* zero = placeBox("p-CBIITEMSPAM:{1-0#16-0},CBITEMSPAMTYPE:3");
    EXPECT_EQ(zero->getTotalWeight(), 0);
    EXPECT_EQ(zero->randAItem(nullptr), nullptr);
    CBlock_Item* unknown = placeBox("p-CBIITEMSPAM:{2-10},CBITEMSPAMTYPE:3"); // 2 is no item kind
    EXPECT_EQ(unknown->randAItem(nullptr), nullptr);
}

TEST_F(ItemBoxTest, EveryKindTheTableListsIsMadeWithTheBoxsValues) {
    for (const GameItemKind& kind : getGameItemKinds()) {
        if (!kind.makeForBox) continue;
        SCOPED_TRACE(kind.className);
        CBlock_Item* box = placeBox("p-CBIITEMSPAM:{" + std::to_string(kind.type) + "-1},CBITEMSPAMTYPE:3");
        CGameItem* item = box->randAItem(nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getItemType(), kind.type);
        EXPECT_NE(std::string(typeid(*item).name()).find(kind.className), std::string::npos);
    }
    // The shield a box hands out lasts until it is hit once.
    CBlock_Item* box = placeBox("p-CBIITEMSPAM:{16-1},CBITEMSPAMTYPE:3");
    auto* shield = dynamic_cast<CGameItem_Shield*>(box->randAItem(world->getMapLayer(1)));
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getShieldTime(), FLT_MAX);
    EXPECT_EQ(shield->getShieldNum(), 1);
}

TEST_F(ItemBoxTest, AFixedBoxGivesTheItemDrawnAtLoadAndShowsIt) {
    CBlock_Item* box = placeBox("p-CBIITEMSPAM:{65-1},CBITEMSPAMTYPE:1");
    vexa::RefPtr<CBlock_Item> keep(box); // taken, it leaves the world
    ASSERT_NE(box->getFixedItem(), nullptr);
    EXPECT_EQ(box->getFixedItem()->getItemType(), GIT_FLYSHOE);
    step();
    EXPECT_EQ(box->getArmature()->getAnimation()->getCurrentMovementID(), "item8");
    vexa::RefPtr<CGameItem> fixed(box->getFixedItem());
    silent->clearCalls();
    const auto given = handedBy(box);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].get(), fixed.get());
    EXPECT_TRUE(box->isTouched());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"itemcrash.ogg"});
    EXPECT_EQ(preSolves, 0); // a box never collides
}

TEST_F(ItemBoxTest, ACyclingBoxGivesTheItemShownAtTheTouch) {
    CBlock_Item* box = placeBox("p-CBIITEMSPAM:{1-1#16-1#32-1#256-1}");
    vexa::RefPtr<CBlock_Item> keep(box); // taken, it leaves the world
    ASSERT_EQ(box->getSpawnMode(), 2);
    step(); // entered: the cycle starts at a drawn entry, then moves on every 0.2 s
    const std::vector<int> kinds{1, 16, 32, 256};
    const std::vector<std::string> looks{"item2", "item5", "item1", "item6"};
    EXPECT_EQ(box->getShowType(), GIT_NONE);
    step(6);
    const int shown = box->getShowType();
    const auto at = std::find(kinds.begin(), kinds.end(), shown);
    ASSERT_NE(at, kinds.end());
    EXPECT_EQ(box->getArmature()->getAnimation()->getCurrentMovementID(), looks[at - kinds.begin()]);
    step(6);
    const int next = box->getShowType();
    EXPECT_EQ(next, kinds[(at - kinds.begin() + 1) % kinds.size()]);
    const auto given = handedBy(box);
    ASSERT_EQ(given.size(), 1u);
    // Shown at the moment of the touch, and initialised for the one who touched.
    EXPECT_EQ(given[0]->getItemType(), box->getShowType());
    EXPECT_EQ(box->getArmature()->getActionByTag(CBlock_Item::kCycleActionTag), nullptr);
    EXPECT_FALSE(box->getRenderNode()->isVisible());
}

TEST_F(ItemBoxTest, ABoxOpensOnceAndLeavesTheMapWhenItsItemIsTaken) {
    CBlock_Item* box = placeBox("p-CBIITEMSPAM:{64-1}");
    vexa::RefPtr<CBlock_Item> keep(box);
    step();
    EXPECT_EQ(handedBy(box).size(), 1u);
    EXPECT_FALSE(box->isInGameWorld());
    Probe* again = Probe::create(nullptr, OT_PLAYER);
    box->onTouchItem(again); // opened already
    EXPECT_TRUE(again->codes.empty());

    // Refused: the box is open and hidden, but stays in the map.
    CBlock_Item* refused = placeBox("p-CBIITEMSPAM:{64-1}");
    EXPECT_EQ(handedBy(refused, false).size(), 1u);
    EXPECT_TRUE(refused->isTouched());
    EXPECT_TRUE(refused->isInGameWorld());
}

TEST_F(ItemBoxTest, ATakenBoxInAContainerLeavesItsNeighbours) {
    vexa::Node* box = boxNode(Vec2(-150, 0), "p-CBIITEMSPAM:{1-1}");
    vexa::Node* pedal = pedalNode(Vec2(150, -60));
    auto* container = placeOn<CBlockGroup>(1, {groupNode("blockContainer", Vec2(324, 500), {box, pedal})});
    ASSERT_NE(container, nullptr);
    vexa::RefPtr<CBlockGroup> keep(container); // should it leave the world, the test still looks
    ASSERT_EQ(container->getInsideBlocks().size(), 2u);
    step();
    dismiss(take(container->getInsideBlocks().front()));
    EXPECT_TRUE(container->isInGameWorld());
    EXPECT_EQ(container->getInsideBlocks().size(), 1u);
    EXPECT_EQ(container->getInsideBlocks().front()->getBlockType(), MBT_PEDAL);
}

TEST_F(ItemBoxTest, AnEndlessBoxClosesAgainOnReset) {
    useRecordingWorld(true);
    CBlock_Item* fixed = placeBox("p-CBIITEMSPAM:{1-1#32-1},CBITEMSPAMTYPE:1");
    vexa::RefPtr<CGameItem> first(fixed->getFixedItem());
    dismiss(take(fixed));
    EXPECT_TRUE(fixed->isInGameWorld());
    EXPECT_FALSE(fixed->getRenderNode()->isVisible());
    fixed->reset();
    EXPECT_FALSE(fixed->isTouched());
    EXPECT_TRUE(fixed->getRenderNode()->isVisible());
    EXPECT_TRUE(fixed->isPhyEnable());
    ASSERT_NE(fixed->getFixedItem(), nullptr);
    EXPECT_NE(fixed->getFixedItem(), first.get()); // a new draw
    EXPECT_EQ(handedBy(fixed).size(), 1u);
}

TEST_F(ItemBoxTest, TheSameSeedGivesTheSameBoxes) {
    auto draws = [this](uint32_t seed) {
        vexa::Random::getInstance().setSeed(seed);
        std::vector<int> kinds;
        for (int i = 0; i < 8; ++i) {
            CBlock_Item* box = placeBox("p-CBIITEMSPAM:{1-10#16-10#32-10#64-10#256-10},CBITEMSPAMTYPE:1");
            kinds.push_back(box->getFixedItem()->getItemType());
        }
        return kinds;
    };
    EXPECT_EQ(draws(3), draws(3));
    EXPECT_NE(draws(3), draws(4));
}

TEST_F(ItemBoxTest, TheHintIsWantedOnlyWhenAskedAndNotYetShown) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    EXPECT_FALSE(placeBox("p-CBIITEMSPAM:{1-1}")->isHintWanted());
    EXPECT_TRUE(placeBox("p-CBIITEMSPAM:{1-1},NEEDHINT:1")->isHintWanted());
    record->setBoolForKey(recordkey::HINT_ITEM.key, false);
    EXPECT_FALSE(placeBox("p-CBIITEMSPAM:{1-1},NEEDHINT:1")->isHintWanted());
    // "{}" ends the reading before "NEEDHINT".
    record->setBoolForKey(recordkey::HINT_ITEM.key, true);
    EXPECT_FALSE(placeBox("p-CBIITEMSPAM:{},NEEDHINT:1")->isHintWanted());
}

TEST(GameItemKinds, TheBoxShowsEachKindByItsMovement) {
    struct Case {
        int type;
        const char* movement;
    } cases[] = {{0, "Item0"},  {1, "item2"},   {8, "item11"},  {16, "item5"}, {32, "item1"}, {64, "item3"},
                 {65, "item8"}, {128, "item4"}, {256, "item6"}, {512, ""},     {2, ""},       {-1, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(getAnimationNameByItemType(c.type), c.movement) << c.type;
    for (const GameItemKind& kind : getGameItemKinds())
        EXPECT_EQ(findGameItemKind(kind.type), &kind);
}

namespace {

class ItemHintTest : public ItemBoxTest {
protected:
    void SetUp() override {
        ItemBoxTest::SetUp();
        // What the guide dialog needs of a launched game: its layout, its armatures and the UI root.
        ASSERT_TRUE(vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator));
        vexa::FileUtils::getInstance()->addSearchPath(std::string(HOPLA_RES_DIR) + "/ui");
        CUISystem::getInstance()->changeScene(scene);
    }
    void tapAt(const Vec2& p) {
        vexa::Touch* finger = vexa::Touch::create(0, p);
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

TEST_F(ItemHintTest, TheFirstBoxLowEnoughOnScreenPausesTheRunForTheHintOnce) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // High on the screen: nothing yet.
    CBlock_Item* box = placeBox("p-CBIITEMSPAM:{1-1},NEEDHINT:1", Vec2(324, 900));
    step(3);
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_GUIDE));
    // Scrolled into the lower 70 %: the next frame opens the hint over a paused world.
    box->getRenderNode()->setPositionY(700);
    step(2);
    ASSERT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_GUIDE));
    CUIGuide* guide = CtGuide::getInstance()->getShownGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getShowType(), 10);
    vexa::Node* area = box->getRenderNode()->getChildByName(CBlock_Item::kHintAreaName);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(guide->getCanTouchBut(), area);
    EXPECT_EQ(area->getContentSize(), vexa::Size(90, 90));
    EXPECT_EQ(area->getCameraMask(), 32u);
    EXPECT_TRUE(world->isPaused());
    EXPECT_FALSE(box->isHintWanted());
    EXPECT_FALSE(record->getBoolForKey(recordkey::HINT_ITEM.key, true));
    // Any tap closes it; the touch area goes.
    tapAt(Vec2(100, 100));
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_GUIDE));
    EXPECT_EQ(box->getRenderNode()->getChildByName(CBlock_Item::kHintAreaName), nullptr);
    // A later box asks for no hint any more.
    world->resume();
    EXPECT_FALSE(placeBox("p-CBIITEMSPAM:{1-1},NEEDHINT:1", Vec2(324, 300))->isHintWanted());
}

TEST_F(ItemHintTest, ARunEndedBeforeTheHintOpensShowsNoGuideAndTheBoxAsksAgainInPlay) {
    CBlock_Item* box = placeBox("p-CBIITEMSPAM:{1-1},NEEDHINT:1", Vec2(324, 300));
    step();                          // the hint is asked for on the frame the box is low enough
    world->changeGameState(EGS_WON); // the same frame's end: the run is over
    step(2);
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_GUIDE));
    EXPECT_FALSE(world->isPaused());
    EXPECT_TRUE(box->isHintWanted());
    EXPECT_TRUE(CGameRecordDataMgr::getInstance()->getBoolForKey(recordkey::HINT_ITEM.key, true));
    world->changeGameState(EGS_PLAYING);
    step(2);
    EXPECT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_GUIDE));
    EXPECT_FALSE(box->isHintWanted());
}
