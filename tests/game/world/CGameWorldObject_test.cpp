#include "game/world/CGameWorldObject.h"

#include "game/app/UserEventCodes.h"
#include "game/world/CGameObject_haveRender.h"
#include "support/GameWorldFixture.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

class Counting : public CGameObject_haveRender {
public:
    static Counting* create() {
        auto* c = new Counting();
        c->autorelease();
        return c;
    }
    void onEnterGameWorld() override { ++entered; }
    void onEnterInit() override { ++inits; }
    void onExitVexaScene() override { ++exits; }
    int entered = 0, inits = 0, exits = 0;
};

class WorldObjectTest : public GameWorldFixture {};

} // namespace

TEST_F(WorldObjectTest, TimeSpeedRepeatsTheFactorsOfDeeperAncestors) {
    // own x (a x b) x b for object -> a -> b: every ancestor's factor already holds its own
    // ancestors, so one at depth k counts 2^(k-1) times (once, twice, four times ...).
    struct Case {
        std::vector<float> chain; // own speed first, then the ancestors outward
        float expected;
    };
    const Case cases[] = {
        {{2.0f}, 2.0f},
        {{2.0f, 3.0f}, 6.0f},
        {{2.0f, 3.0f, 5.0f}, 2.0f * (3.0f * 5.0f) * 5.0f},
        {{1.0f, 1.0f, 1.0f, 2.0f}, 16.0f}, // the top ancestor at depth 3 counts 4 times
        {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        std::vector<Counting*> objs;
        for (float s : c.chain) {
            Counting* o = Counting::create();
            o->setTimeSpeed(s);
            objs.push_back(o);
        }
        for (std::size_t i = 0; i + 1 < objs.size(); ++i)
            objs[i]->setParentGameObject(objs[i + 1]);
        EXPECT_FLOAT_EQ(objs.front()->getTimeSpeed(), c.expected) << c.chain.size() << " levels";
    }
}

// Listeners of 1004 (the player retimes its moves) must read the speed that applies from now on.
TEST_F(WorldObjectTest, SetTimeSpeedStoresTheSpeedBeforePostingTheChange) {
    Counting* o = Counting::create();
    std::vector<float> seenSpeeds;
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_GAME_TIME_SPEED_CHANGE) seenSpeeds.push_back(o->getTimeSpeed());
        return false;
    });
    o->setTimeSpeed(0.5f);
    o->setTimeSpeed(2.0f);
    EXPECT_EQ(seenSpeeds, (std::vector<float>{0.5f, 2.0f}));
    EXPECT_FLOAT_EQ(o->getTimeSpeed(), 2.0f);
}

TEST_F(WorldObjectTest, ParentAndWorldLinks) {
    CGameWorld* world = makeWorld(levelDesc());
    ASSERT_NE(world, nullptr);
    CMapLayer* layer = world->getMapLayer(1);
    Counting* o = Counting::create();

    // A null parent on an object that never had one changes nothing.
    o->setGameWorld(world);
    EXPECT_EQ(o->entered, 1);
    o->setParentGameObject(nullptr);
    EXPECT_EQ(o->getGameWorld(), world);

    // The same world again does not enter it a second time.
    o->setGameWorld(world);
    o->setParentGameObject(layer);
    EXPECT_EQ(o->entered, 1);

    // Clearing a parent that was set leaves the world.
    o->setParentGameObject(nullptr);
    EXPECT_EQ(o->getGameWorld(), nullptr);
    o->setParentGameObject(layer);
    EXPECT_EQ(o->getGameWorld(), world);
    EXPECT_EQ(o->entered, 2);
}

TEST_F(WorldObjectTest, RenderNodeEnteringTwiceInitialisesOnce) {
    Counting* o = Counting::create();
    vexa::Node* n = vexa::Node::create();
    o->setRenderNode(n);
    scene->addChild(n);
    n->removeFromParentAndCleanup(false);
    scene->addChild(n);
    EXPECT_EQ(o->inits, 1);
    EXPECT_EQ(o->exits, 1);
    EXPECT_TRUE(o->isEnteredScene());

    // A replaced node no longer calls back into the object.
    vexa::Node* other = vexa::Node::create();
    o->setRenderNode(other);
    n->removeFromParent();
    EXPECT_EQ(o->exits, 1);
}

TEST_F(WorldObjectTest, RemoveFromWorldDetachesTheNodeAndClearsTheWorld) {
    CGameWorld* world = makeWorld(levelDesc());
    Counting* o = Counting::create();
    o->setRenderNode(vexa::Node::create());
    world->getRootNode()->addChild(o->getRenderNode());
    o->setGameWorld(world);
    EXPECT_TRUE(o->getRectInGameWorld().size.width == 1.0f);
    o->removeFromWorld();
    EXPECT_EQ(o->getRenderNode()->getParent(), nullptr);
    EXPECT_EQ(o->getGameWorld(), nullptr);
    EXPECT_FALSE(o->inGameVis());
    EXPECT_EQ(o->getRectInGameWorld().size.width, 0.0f);
}

TEST_F(WorldObjectTest, RectInWorldIsRelativeToTheScrolledRoot) {
    CGameWorld* world = makeWorld(levelDesc());
    Counting* o = Counting::create();
    vexa::Node* n = vexa::Node::create();
    n->setPosition(Vec2(100.0f, 1500.0f));
    o->setRenderNode(n);
    world->getRootNode()->addChild(n);
    o->setGameWorld(world);
    world->getRootNode()->setPosition(Vec2(-20.0f, -1200.0f));
    const vexa::Rect r = o->getRectInGameWorld();
    EXPECT_FLOAT_EQ(r.origin.x, 100.0f);
    EXPECT_FLOAT_EQ(r.origin.y, 1500.0f);
    EXPECT_TRUE(o->inGameVis()); // 300 px above the bottom of the scrolled view
    world->getRootNode()->setPosition(Vec2(-20.0f, 0.0f));
    EXPECT_FALSE(o->inGameVis()); // 1500 px up: above the screen
}
