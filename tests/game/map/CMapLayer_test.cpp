/*
 * Checks how a map layer stacks its sections, attaches and ticks those near the view, and reacts
 * to layer changes and cloud requests. The fixture builds a world and keeps its layer 1; tests
 * place sections, scroll the world's root node and run frames, then ask whether a section's render
 * node has a parent. Layer changes and cloud requests are mostly posted straight to the event bus,
 * so states are checked without waiting for animations. A test that uses the fixture's world must
 * call build() first.
 */
#include "game/map/CMapLayer.h"

#include "game/map/CMapSection.h"
#include "support/GameWorldFixture.h"

#include <gtest/gtest.h>

#include <climits>

using namespace gametest;

namespace {

// A section that counts its ticks.
class CountingSection : public CMapSection {
public:
    static CountingSection* make(float height) {
        auto* s = new CountingSection();
        s->init(sectionNode(height));
        // The creating reference goes to the autorelease pool, so the section outlives the next
        // frames only if a layer holds it.
        s->autorelease();
        return s;
    }
    void userTick(float dt) override {
        ++ticks;
        CMapSection::userTick(dt);
    }
    int ticks = 0;
};

class MapLayerTest : public GameWorldFixture {
protected:
    void build(int layers = 1) {
        world = makeWorld(levelDesc(layers));
        ASSERT_NE(world, nullptr);
        layer = world->getMapLayer(1);
    }
    /** A counting section at y on layer 1 (placed with an offset from an empty stack). */
    CountingSection* sectionAt(float y, float height = 500.0f) {
        CountingSection* s = CountingSection::make(height);
        layer->addSection(s, false);
        // The height is set after the section is listed, so the list keeps the order of the calls,
        // whatever the heights. The test of the walk's early stop relies on this.
        s->getRenderNode()->setPositionY(y);
        return s;
    }
    /** Scrolls the view so that its bottom edge is at y, then runs a frame. */
    void viewAt(float y) {
        // Moving the root down by y is the same as moving the view up: with y = 3000 a section at
        // 3000 stands on the view's bottom edge.
        world->getRootNode()->setPositionY(-y);
        step();
    }
    // A detached section keeps its render node; only the node's parent tells whether it is in the
    // scene.
    bool attached(CMapSection* s) const { return s->getRenderNode()->getParent() != nullptr; }
    CGameWorld* world = nullptr;
    CMapLayer* layer = nullptr;
};

} // namespace

TEST_F(MapLayerTest, SectionsStackBottomToTop) {
    build();
    CMapSection* a = CMapSection::createWithNode(sectionNode(1200));
    CMapSection* b = CMapSection::createWithNode(sectionNode(800));
    CMapSection* c = CMapSection::createWithNode(sectionNode(400));
    CMapSection* d = CMapSection::createWithNode(sectionNode(100));
    layer->placeSectionOnStack(a, 0, 0);
    layer->placeSectionOnStack(b, 20, 0);
    EXPECT_FLOAT_EQ(b->getRenderNode()->getPositionY(), 1200.0f);
    EXPECT_FLOAT_EQ(b->getRenderNode()->getPositionX(), 20.0f);
    // The stack top is 1200 + 800 = 2000, so an offset of 300 puts c at 2300. Its height of 400
    // takes the top to 2700: the gap counts as used room.
    layer->placeSectionOnStack(c, 0, 300); // an offset from the stack top
    EXPECT_FLOAT_EQ(c->getRenderNode()->getPositionY(), 2300.0f);
    EXPECT_FLOAT_EQ(layer->getStackTop(), 2700.0f);
    // 2700 - 500 = 2200, and d ends at 2300, below the present top. The stack keeps the larger
    // value, so the next section goes on at 2700 and ends at 2750.
    layer->placeSectionOnStack(d, 0, -500); // overlapping lower: the stack does not shrink
    EXPECT_FLOAT_EQ(d->getRenderNode()->getPositionY(), 2200.0f);
    EXPECT_FLOAT_EQ(layer->getStackTop(), 2700.0f);
    layer->addSectionToBack(CMapSection::createWithNode(sectionNode(50)));
    EXPECT_FLOAT_EQ(layer->getStackTop(), 2750.0f);
    EXPECT_EQ(layer->getSections().size(), 5u);
    EXPECT_EQ(a->getParentGameObject(), layer);
}

TEST_F(MapLayerTest, ASectionThatDoesNotLoadTakesNoRoom) {
    CMapLayer* l = CMapLayer::create();
    ValueMap desc{
        {"layerNo", Value(2)},
        {"startPosY", Value(40.0f)},
        {"sectionArr", Value(ValueVector{Value(ValueMap{{"sectionPath", Value("mapSection/none.csb")}})})}};
    // A section that fails to load does not fail the layer; a description without the section list
    // does. The start position moves the render node only, so the stack top is still 0.
    ASSERT_TRUE(l->init(desc));
    EXPECT_TRUE(l->getSections().empty());
    EXPECT_FLOAT_EQ(l->getStackTop(), 0.0f);
    EXPECT_FLOAT_EQ(l->getRenderNode()->getPositionY(), 40.0f);
    EXPECT_EQ(l->getRenderNode()->getLocalZOrder(), 4800);
    EXPECT_EQ(CMapLayer::getLayerOfNode(l->getRenderNode()), l);
    EXPECT_FALSE(CMapLayer::create()->init(ValueMap{{"layerNo", Value(1)}})); // no "sectionArr"
}

TEST_F(MapLayerTest, TheLayerNumberSetsTheDrawOrderWithoutOverflow) {
    // The order is 5000 - 100 * layerNo: layer 2 gives 4800 and -3 gives 5300. For INT_MAX the
    // product is far outside the range of int, so the result must be clamped to INT_MIN rather
    // than wrap round.
    const std::pair<int, int> cases[] = {{1, 4900},          {2, 4800},          {0, 5000},
                                         {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {-3, 5300}};
    for (auto [layerNo, z] : cases) {
        CMapLayer* l = CMapLayer::create();
        ASSERT_TRUE(l->init(ValueMap{{"layerNo", Value(layerNo)}, {"sectionArr", Value(ValueVector{})}}));
        EXPECT_EQ(l->getRenderNode()->getLocalZOrder(), z) << layerNo;
    }
}

TEST_F(MapLayerTest, TheAttachBandRunsFrom1000BelowToTwoScreensAbove) {
    build();
    world->start();
    world->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
    CountingSection* s = sectionAt(3000.0f, 500.0f); // top at 3500
    viewAt(0.0f); // its bottom is 3000 above the view's bottom: more than 2 x 1080
    EXPECT_FALSE(attached(s));
    // With the view at 840 the band's upper limit is 840 + 2160 = 3000, just the section's bottom
    // edge, so the limit itself is included.
    viewAt(3000.0f - 2160.0f); // exactly two screens above: attached
    EXPECT_TRUE(attached(s));
    viewAt(4500.0f); // its top exactly 1000 below the view: still attached
    EXPECT_TRUE(attached(s));
    // Taken before the detaching frame, so that frame must not add a tick either.
    const int ticks = s->ticks;
    EXPECT_GT(ticks, 0);
    viewAt(4501.0f); // one pixel lower: detached, and it stops ticking
    EXPECT_FALSE(attached(s));
    step(3);
    EXPECT_EQ(s->ticks, ticks); // the attach walk runs before the world's tick
    viewAt(4000.0f);
    EXPECT_TRUE(attached(s));
}

TEST_F(MapLayerTest, TheWalkStopsAtTheFirstSectionAboveTheBand) {
    build();
    // The walk relies on sections being listed from low to high. At view 0 this one is beyond 2160
    // and ends the walk, so the one at 0 is never reached although it lies within the band.
    CountingSection* high = sectionAt(5000.0f);
    CountingSection* low = sectionAt(0.0f); // listed after a higher one: attached late
    viewAt(0.0f);
    EXPECT_FALSE(attached(high));
    EXPECT_FALSE(attached(low));
    // Now the upper limit is 2900 + 2160 = 5060, so the first section attaches and the walk goes
    // on to the second.
    viewAt(2900.0f);
    EXPECT_TRUE(attached(high));
    EXPECT_FALSE(attached(low)); // 0 + 500 + 1000 < 2900
}

TEST_F(MapLayerTest, TheFirstTwoScreensAttachOnEntering) {
    CMapLayer* l = CMapLayer::create();
    ASSERT_TRUE(l->init(ValueMap{{"layerNo", Value(1)}, {"sectionArr", Value(ValueVector{})}}));
    std::vector<CMapSection*> secs;
    for (int i = 0; i < 5; ++i) {
        secs.push_back(CMapSection::createWithNode(sectionNode(800)));
        l->addSectionToBack(secs.back());
    }
    build();
    l->setParentGameObject(world);
    // Adding the node is what attaches the sections: no frame is run before the checks, so the
    // per-frame walk cannot have done it. The parent object is set first, and cleared at the end
    // because this layer was linked to the world by hand.
    world->getRootNode()->addChild(l->getRenderNode());
    // Running totals 0, 800, 1600 are below 2160; 2400 is not.
    EXPECT_TRUE(attached(secs[0]));
    EXPECT_TRUE(attached(secs[2]));
    EXPECT_FALSE(attached(secs[3]));
    l->setParentGameObject(nullptr);
}

TEST_F(MapLayerTest, VisibilityAndEffectLevelFollowTheCurrentLayer) {
    build(4);
    // Only the current layer shows its sections, and only the layer directly behind it has effect
    // level 1. With layer 2 current that is layer 3, while layer 1 in front gets 0.
    struct Case {
        int current, layerNo;
        bool visible;
        float effect;
    } cases[] = {
        {1, 1, true, 0.0f},  {1, 2, false, 1.0f}, {1, 3, false, 0.0f}, {1, 4, false, 0.0f},
        {2, 1, false, 0.0f}, {2, 2, true, 0.0f},  {2, 3, false, 1.0f},
    };
    for (const Case& c : cases) {
        // The cases are grouped by current layer, so the world changes layer once, between the two
        // groups. The actions are then stopped so that the move does not go on while values are
        // read.
        if (world->getCurMapLayerNo() != c.current) {
            world->setLayerChanging(false);
            ASSERT_TRUE(world->changeMapLayerHierarchy(c.current - world->getCurMapLayerNo()));
            world->getRootNode()->stopAllActions();
            for (auto& [n, l] : world->getMapLayers())
                l->getRenderNode()->stopAllActions();
        }
        CMapLayer* l = world->getMapLayer(c.layerNo);
        // Called by hand so that the layer works out its visibility and effect level again for the
        // new current layer.
        l->onEnterGameWorld();
        EXPECT_EQ(l->getSectionRoot()->isVisible(), c.visible) << c.current << "/" << c.layerNo;
        EXPECT_FLOAT_EQ(l->getEffectLv(), c.effect) << c.current << "/" << c.layerNo;
    }
}

TEST_F(MapLayerTest, ConversionEventsShowAndHideTheSectionRoots) {
    build(3);
    auto post = [](int code, int data) {
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, Value(data)));
    };
    auto shown = [this](int n) { return world->getMapLayer(n)->getSectionRoot()->isVisible(); };
    EXPECT_FALSE(shown(2));
    ASSERT_TRUE(world->changeMapLayerHierarchy(1)); // the player moves back, from layer 1 to 2
    // The events carry the number of the layer being left, not of the one entered: the world is
    // already on layer 2 here.
    post(UEV_GAME_LAYER_CONVERT, 1);
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(world->getMapLayer(1)->getCloudState(), CMapLayer::CLOUD_OPENING); // the layer left
    post(UEV_GAME_LAYER_CONVERT_END, 1);
    EXPECT_FALSE(shown(1));
    // The changing flag is not cleared by hand in this test; frames are run between the two moves
    // instead.
    step(61);
    ASSERT_TRUE(world->changeMapLayerHierarchy(-1)); // and forward again, to layer 1
    post(UEV_GAME_LAYER_CONVERT, 2);
    post(UEV_GAME_LAYER_CONVERT_MIDDLE, 2);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));
    EXPECT_FALSE(shown(3));
    post(UEV_GAME_LAYER_CONVERT_END, 2); // only a move back hides the layer left
    EXPECT_TRUE(shown(1));
}

TEST_F(MapLayerTest, CloudsCloseAndOpenOnceEach) {
    build(2);
    listenGame();
    CMapLayer* l2 = world->getMapLayer(2);
    auto post = [](int code, int data) {
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, Value(data)));
    };
    post(UEV_GAME_CLOSE_CLOUDS, 2);
    EXPECT_EQ(l2->getCloudState(), CMapLayer::CLOUD_CLOSING);
    EXPECT_EQ(layer->getCloudState(), CMapLayer::CLOUD_IDLE); // another layer's request
    l2->closeCloud();                                         // a second close while closing does nothing
    EXPECT_EQ(l2->getCloudState(), CMapLayer::CLOUD_CLOSING);
    // The end of a movement is reported by hand. The end of state_6 completes the closing, state_7
    // is the closed loop and changes nothing, and the end of state_8 completes the opening.
    l2->onCloudMovementEvent("state_6");
    EXPECT_EQ(l2->getCloudState(), CMapLayer::CLOUD_CLOSED);
    EXPECT_EQ(seen(UEV_GAME_CLOUDS_CLOSED), 1);
    l2->closeCloud();
    l2->onCloudMovementEvent("state_7");
    EXPECT_EQ(l2->getCloudState(), CMapLayer::CLOUD_CLOSED);
    post(UEV_GAME_OPEN_CLOUDS, 2);
    EXPECT_EQ(l2->getCloudState(), CMapLayer::CLOUD_OPENING);
    l2->openCloud();
    l2->onCloudMovementEvent("state_8");
    EXPECT_EQ(l2->getCloudState(), CMapLayer::CLOUD_IDLE); // opened passes at once to idle
    EXPECT_EQ(seen(UEV_GAME_CLOUDS_OPENED), 1);
}

TEST(CloudMovements, IdleMovementsComeFromTheFirstCountMinusTwo) {
    EXPECT_EQ(CMapLayer::pickIdleCloudMovement(0), -1);
    EXPECT_EQ(CMapLayer::pickIdleCloudMovement(2), -1); // too few: no idle movement
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CMapLayer::pickIdleCloudMovement(3), 0);
    // Only indices 0 to 3 may come up for a count of 6. The bounds alone would also pass if 3 were
    // never drawn; with even draws, 200 tries miss it about once in 10^25 runs.
    bool seenTop = false;
    for (int i = 0; i < 200; ++i) {
        const int m = CMapLayer::pickIdleCloudMovement(6);
        EXPECT_GE(m, 0);
        EXPECT_LE(m, 3);
        seenTop |= m == 3;
    }
    EXPECT_TRUE(seenTop);
}

TEST_F(MapLayerTest, RemoveSectionTakesItOutForGood) {
    build();
    CountingSection* s = sectionAt(0.0f);
    viewAt(0.0f);
    ASSERT_TRUE(attached(s));
    // Removal hands the section back and does not destroy it at once, so the pointer may be read
    // until a frame is run. After the step below only the layer is asked.
    EXPECT_EQ(layer->removeSection(s), s);
    EXPECT_TRUE(layer->getSections().empty());
    EXPECT_FALSE(attached(s));
    EXPECT_EQ(s->getParentGameObject(), nullptr);
    EXPECT_EQ(layer->removeSection(s), nullptr); // no longer the layer's
    step(2); // the per-frame walk does not bring it back (and the pool lets it go)
    EXPECT_TRUE(layer->getSections().empty());
}

TEST_F(MapLayerTest, SectionsMakeBlocksOfTheNodesTheFactoryKnows) {
    build();
    vexa::Node* scenery = vexa::Node::create();
    vexa::Node* pedal = pedalNode(Vec2(100, 100));
    vexa::Node* spring = blockNode("spring"); // not built yet: stays scenery
    CMapSection* s = stackSection(layer, sectionNode(1080, {scenery, pedal, spring}));
    EXPECT_EQ(s->getObjects().size(), 1u);
    EXPECT_NE(s->getBlockOfNode(pedal), nullptr);
    EXPECT_EQ(s->getBlockOfNode(spring), nullptr);
    CGameWorldObject* block = s->getObjects()[0];
    EXPECT_EQ(block->getGameWorld(), world);
    // The result is the number of objects removed. A section is not among its own objects, so this
    // gives 0, while the layer finds the block through its section and gives 1.
    EXPECT_EQ(s->removeGameObject(s), 0);
    EXPECT_EQ(world->getMapLayer(1)->removeGameObject(block), 1);
    EXPECT_TRUE(s->getObjects().empty());
    EXPECT_EQ(pedal->getParent(), nullptr);
    // changeState returns true only when the state really changes, so asking for the same state
    // again gives false.
    EXPECT_TRUE(s->changeState(CMapSection::STATE_HIDDEN));
    EXPECT_FALSE(s->changeState(CMapSection::STATE_HIDDEN));
    EXPECT_FALSE(s->getRenderNode()->isVisible());
    EXPECT_TRUE(s->changeState(CMapSection::STATE_SHOWN));
    EXPECT_TRUE(s->getRenderNode()->isVisible());
    // A frame after the removal checks that the tick copes with a section that has lost its only
    // block.
    step();
}
