/*
 * Exercises a game world from building to leaving: which level descriptions are refused, what a
 * good one produces, and how ticks, layer changes, the view, the clock, pausing and the start of
 * the player behave. A typical test edits the map from levelDesc, builds a world, starts it, puts
 * the player into a state by hand and then advances frames with step. Thirty steps make one second
 * of game time, so the step counts below are durations. Results are read from the world's getters,
 * from events noted by listenGame or a listener, or from a journal the test objects write.
 */
#include "game/world/CGameWorld.h"

#include "game/app/CGameStatis.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/CEventMgr.h"
#include "game/app/CInputMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/map/pedals/CBlock_Floor.h"
#include "support/GameWorldFixture.h"
#include "support/TestSupport.h"

#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HostBridge.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Sprite.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <fstream>

using namespace gametest;

namespace {

// The world pointer is borrowed: build stores it without a retain, so a test must not use it once
// the world has ended and its frame is over.
class GameWorldTest : public GameWorldFixture {
protected:
    CGameWorld* world = nullptr;
    void build(const ValueMap& desc) {
        world = makeWorld(desc);
        ASSERT_NE(world, nullptr);
    }
};

// Logs its ticks and its leaving the world into a shared journal.
class Journaled : public CGameWorldObject {
public:
    // The journal is borrowed too and must outlive the object. The tests pass a local vector, and
    // they have the objects removed from the world before that vector goes away.
    Journaled(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    void userTick(float) override {
        // The entry is written before the hook runs, so a removal or event the hook causes appears
        // after this object's own tick.
        journal->push_back("tick " + name);
        if (onTick) onTick();
    }
    // Journals first and calls the base class last, so no member is touched after the base has
    // taken the object out of the world.
    void removeFromWorld() override {
        journal->push_back("remove " + name);
        CGameWorldObject::removeFromWorld();
    }
    std::string name;
    std::vector<std::string>* journal;
    std::function<void()> onTick;
};

} // namespace

// Each bad description must give null and leave the manager's count at zero, so a refused world
// may not stay registered. The good descriptions at the end show that the refusals come from the
// one thing changed and not from the common base.
TEST_F(GameWorldTest, MalformedLevelsAreRefused) {
    const ValueMap good = levelDesc();
    // Works on a copy, so good stays intact and a case differs from it by one key.
    auto without = [&](const char* key) {
        ValueMap d = good;
        d.erase(key);
        return d;
    };
    auto with = [&](const char* key, const Value& v) {
        ValueMap d = good;
        d[key] = v;
        return d;
    };
    // Two layers whose numbers are given: the second one's number must be 2.
    auto numbered = [&](const Value& second) {
        // The first layer stays number 1 with an empty section list. The same shape with a 2 is
        // accepted at the end of the test, so only the second number can be the reason for a
        // refusal.
        ValueMap d = good;
        d["mapData"] =
            Value(ValueVector{Value(ValueMap{{"layerNo", Value(1)}, {"sectionArr", Value(ValueVector{})}}),
                              Value(ValueMap{{"layerNo", second}, {"sectionArr", Value(ValueVector{})}})});
        return d;
    };
    // The layer number "2" as text is refused although its digits are right: the type counts. A
    // NaN width fails every ordered comparison, so a test for "zero or less" alone would let it
    // through; infinity passes such a test as well.
    struct Case {
        const char* what;
        ValueMap desc;
    } cases[] = {
        {"empty", ValueMap{}},
        {"a layer numbered 7 in place 2", numbered(Value(7))},
        {"a layer number repeated", numbered(Value(1))},
        {"a layer number that is no number", numbered(Value("2"))},
        {"no mapSize", without("mapSize")},
        {"no mapData", without("mapData")},
        {"mapSize not a map", with("mapSize", Value(648))},
        {"no width", with("mapSize", Value(ValueMap{{"mHeight", Value(5400.0f)}}))},
        {"zero height",
         with("mapSize", Value(ValueMap{{"mWidth", Value(648.0f)}, {"mHeight", Value(0.0f)}}))},
        {"negative width",
         with("mapSize", Value(ValueMap{{"mWidth", Value(-648.0f)}, {"mHeight", Value(5400.0f)}}))},
        {"width not a number",
         with("mapSize", Value(ValueMap{{"mWidth", Value(std::nan(""))}, {"mHeight", Value(5400.0f)}}))},
        {"infinite height",
         with("mapSize", Value(ValueMap{{"mWidth", Value(648.0f)}, {"mHeight", Value(HUGE_VALF)}}))},
        {"mapData not a list", with("mapData", Value(ValueMap{}))},
        {"no layer", with("mapData", Value(ValueVector{}))},
        {"a layer that is not a map", with("mapData", Value(ValueVector{Value(3)}))},
        {"a layer without sections", with("mapData", Value(ValueVector{Value(ValueMap{})}))},
        {"another world type", with("type", Value(3))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGameWorldMgr::getInstance()->newGameWorldWithDesc(c.desc), nullptr) << c.what;
        // Checked inside the loop, so a world left behind is reported with the case that left it.
        EXPECT_EQ(CGameWorldMgr::getInstance()->getGameWorldCount(), 0u) << c.what;
    }
    testsupport::TempDir dir;
    const std::string damaged = dir.path() + "/damaged.gmap";
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the load below. It breaks off after a key, with no value and no closing tags.
    std::ofstream(damaged) << "<?xml version=\"1.0\"?><plist><dict><key>mapSize</key>";
    EXPECT_EQ(CGameWorldMgr::getInstance()->newGameWorld(damaged), nullptr);
    EXPECT_EQ(CGameWorldMgr::getInstance()->newGameWorld(dir.path() + "/missing.gmap"), nullptr);
    EXPECT_NE(CGameWorldMgr::getInstance()->newGameWorldWithDesc(good), nullptr);
    EXPECT_NE(CGameWorldMgr::getInstance()->newGameWorldWithDesc(numbered(Value(2))), nullptr);
    // Only the two good worlds are counted; the two failed loads from files added nothing.
    EXPECT_EQ(CGameWorldMgr::getInstance()->getGameWorldCount(), 2u);
}

// Checks that values from the description reach the built objects, then builds a second world for
// the default floor.
TEST_F(GameWorldTest, BuildsFromTheDescription) {
    ValueMap desc = levelDesc(2);
    desc["playerInitPos"] = Value(ValueMap{{"x", Value(200.0f)}, {"y", Value(120.0f)}});
    desc["NextLevelPath"] = Value("map/level_1-2.gmap");
    build(desc);
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
    EXPECT_EQ(world->getMapLayerCount(), 2);
    EXPECT_EQ(world->getMapLayer(2)->getLayerNo(), 2);
    // Depth and draw order are separate: layer 2 lies 500 units back in z, while the local z order
    // decides which sibling is drawn over which.
    EXPECT_EQ(world->getMapLayer(2)->getRenderNode()->getPositionZ(), -500.0f);
    EXPECT_EQ(world->getMapLayer(1)->getRenderNode()->getLocalZOrder(), 4900);
    EXPECT_EQ(world->getPlayer()->getRenderNode()->getPosition(), Vec2(200, 120));
    EXPECT_EQ(world->getPlayer()->getRenderNode()->getParent(), world->getRootNode());
    EXPECT_EQ(world->getNextLevelPath(), "map/level_1-2.gmap");
    EXPECT_EQ(world->getFloor(), nullptr);                                     // "isBeginGround" false
    EXPECT_EQ(world->getRootNode()->getChildByName("finishingLine"), nullptr); // no height goal

    ValueMap grounded = levelDesc(3);
    grounded.erase("isBeginGround"); // defaults to a floor
    CGameWorld* w2 = makeWorld(grounded);
    ASSERT_NE(w2, nullptr);
    ASSERT_NE(w2->getFloor(), nullptr);
    EXPECT_EQ(w2->getFloor()->getRenderNode()->getPositionY(), 5.0f);
    // The floor's order follows the number of layers: with three it is 4900 - 300 = 4600.
    EXPECT_EQ(w2->getFloor()->getRenderNode()->getLocalZOrder(), 4900 - 3 * 100);
    EXPECT_EQ(w2->getFloor()->getGameWorld(), w2);
}

// The name reads chapter, dash, level, but the pair comes back as level first: "2-13" gives (13,
// 2). Without a dash the number is the chapter, so "3" gives (0, 3), and an empty part or one that
// is no number counts as 0.
TEST_F(GameWorldTest, LevelNumbersReadMissingPartsAsZero) {
    struct Case {
        const char* name;
        int level, chapter;
    } cases[] = {
        {"1-1", 1, 1}, {"2-13", 13, 2}, {"", 0, 0}, {"3", 0, 3}, {"x-y", 0, 0}, {"4-", 0, 4}, {"-5", 5, 0},
    };
    for (const Case& c : cases) {
        ValueMap d = levelDesc();
        d["levelName"] = Value(c.name);
        CGameWorld* w = CGameWorldMgr::getInstance()->newGameWorldWithDesc(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getLevelNum(), std::make_pair(c.level, c.chapter)) << '"' << c.name << '"';
    }
}

// A removal asked for in the middle of a tick must not disturb the pass over the objects. It is
// queued, and the queue is worked off after the last object has ticked.
TEST_F(GameWorldTest, RemovalsDuringTheTickWaitForItsEndInLayerOrder) {
    build(levelDesc(3));
    std::vector<std::string> journal;
    std::vector<Journaled*> objs;
    for (int n = 1; n <= 3; ++n) {
        auto* o = new Journaled("L" + std::to_string(n), &journal);
        world->addGameObject(o, n);
        // The world keeps its own reference after the add, so the test gives up the one from new.
        // The pointers in objs are good only while the world holds the objects.
        o->release();
        objs.push_back(o);
    }
    objs[1]->onTick = [&] {
        // Layer 3 is asked for before layer 1 on purpose: the journal must show the removals in
        // layer order, not in the order of the requests.
        world->removeGameObject(objs[2], 3);
        world->removeGameObject(objs[0], 1);
        EXPECT_EQ(world->getPendingRemovalCount(), 2u);
        objs[1]->onTick = nullptr;
    };
    world->start();
    world->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
    step();
    // L3 still ticks although its removal was requested during L2's tick, and both removals come
    // after all three ticks.
    EXPECT_EQ(journal, (std::vector<std::string>{"tick L1", "tick L2", "tick L3", "remove L1", "remove L3"}));
    journal.clear();
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"tick L2"}));
    // Outside the tick a removal happens at once.
    world->removeGameObject(objs[1], -1);
    // The -1 names no layer, yet the object is found in layer 2 and leaves it before the call
    // returns.
    EXPECT_EQ(journal.back(), "remove L2");
    EXPECT_TRUE(world->getMapLayer(2)->getLayerObjects().empty());
}

TEST_F(GameWorldTest, ARemovalAskedDuringThePlayersTickWaitsForTheEndOfTheWorldsTick) {
    // Space makes the player's tick post its jump input; a listener that removes an object
    // then runs inside the player's tick, which is part of the world's.
    build(levelDesc(1));
    std::vector<std::string> journal;
    auto* o = new Journaled("L1", &journal);
    world->addGameObject(o, 1);
    o->release();
    std::size_t pendingSeen = 0;
    // The request is made from inside the listener, and the pending count is read there too, since
    // by the end of the step the queue is empty again.
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&](USER_EVENTDATA e) {
        if (e.getEventCodeInt() != UEV_GAME_JUMP_INPUT) return false;
        journal.push_back("jump input");
        world->removeGameObject(o, 1);
        pendingSeen = world->getPendingRemovalCount();
        return true;
    });
    // Called for its effect alone: the input manager has to exist before the key event is
    // dispatched.
    CInputMgr::getInstance();
    world->start();
    world->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
    // The key goes through the director's queue, so it is handled within the step below, as a real
    // key press would be, and not at this point.
    director->queueInputEvent([] {
        vexa::EventKeyboard down(vexa::EventKeyboard::KeyCode::KEY_SPACE, true);
        vexa::Director::getInstance()->getEventDispatcher()->dispatchEvent(&down);
    });
    step();
    EXPECT_EQ(pendingSeen, 1u);
    // The object still ticks after the request, which shows that the player ticks before the
    // layer's objects and that its tick already counts as part of the world's.
    EXPECT_EQ(journal, (std::vector<std::string>{"jump input", "tick L1", "remove L1"}));
    EXPECT_EQ(world->getPendingRemovalCount(), 0u);
}

// The screen is 1080 high, so the middle is 540 and a fifth is 216. The position passed in is
// where the player stands on the screen, not in the world. A negative root y means the view has
// risen by that much.
TEST_F(GameWorldTest, TheViewRisesWithThePlayerAndFallsBackAtMostAFifthOfAScreen) {
    build(levelDesc());
    CPlayer* p = world->getPlayer();
    vexa::Node* root = world->getRootNode();
    p->setPlayerStateTypeForTest(PS_JUMP);
    world->updateVisRect(Vec2(324, 2000)); // rising: held at mid-screen
    // The player at 2000 is brought to 540, which moves the root from 0 by 540 - 2000 = -1460. The
    // lowest root y records this highest view, and the map height is the same distance as a
    // positive number.
    EXPECT_FLOAT_EQ(root->getPositionY(), -(2000.0f - 540.0f));
    EXPECT_FLOAT_EQ(world->getLowestRootY(), -1460.0f);
    EXPECT_FLOAT_EQ(world->getCurMapHeight(), 1460.0f);

    world->updateVisRect(Vec2(324, 20)); // near the bottom, but not falling: no change
    EXPECT_FLOAT_EQ(root->getPositionY(), -1460.0f);

    // The state decides: the same position that changed nothing during the jump now lowers the
    // view, by 70 - 20 = 50.
    p->setPlayerStateTypeForTest(PS_DROP);
    world->updateVisRect(Vec2(324, 20)); // 50 px down keeps the player 70 px above the edge
    EXPECT_FLOAT_EQ(root->getPositionY(), -1410.0f);
    world->updateVisRect(Vec2(324, -500)); // a deep fall: at most 216 px below the highest view
    EXPECT_FLOAT_EQ(root->getPositionY(), -1460.0f + 216.0f);
    // The limit is measured from the highest view, not from the present one, so repeating the fall
    // gains nothing: -1460 + 216 is still -1244.
    world->updateVisRect(Vec2(324, -500));
    EXPECT_FLOAT_EQ(root->getPositionY(), -1244.0f);

    // Never below the level's start.
    CGameWorld* fresh = makeWorld(levelDesc());
    // The root starts at 0 here, so the 216 px allowance by itself would let it go above 0; the
    // level's start is a limit of its own.
    fresh->getPlayer()->setPlayerStateTypeForTest(PS_DEAD);
    fresh->updateVisRect(Vec2(324, -300));
    EXPECT_FLOAT_EQ(fresh->getRootNode()->getPositionY(), 0.0f);
}

// The world is 1000 wide and the screen 648, so the root's x stays between 0 and 648 - 1000 =
// -352. The view moves when the player leaves the middle band, 239.76 to 408.24, which is 37% to
// 63% of the screen's width.
TEST_F(GameWorldTest, TheViewScrollsSidewaysWithinTheWorldsEdges) {
    ValueMap desc = levelDesc();
    desc["mapSize"] = Value(ValueMap{{"mWidth", Value(1000.0f)}, {"mHeight", Value(5000.0f)}});
    build(desc);
    vexa::Node* root = world->getRootNode();
    // The shift is a whole number of pixels, and the edges are applied after it. A player at 100
    // asks for 139 to the right, but the root stops at 0; from -340 a player at 500 asks for -432
    // and gets -352.
    struct Case {
        float rootX, playerX, expected;
    } cases[] = {
        {0.0f, 324.0f, 0.0f},       // in the middle band: unchanged
        {0.0f, 100.0f, 0.0f},       // the left edge of the world is at the screen's left
        {-100.0f, 200.0f, -61.0f},  // floor(239.76 - 200) = 39
        {-100.0f, 500.0f, -192.0f}, // ceil(500 - 408.24) = 92
        {-340.0f, 500.0f, -352.0f}, // never beyond 648 - 1000
        {-352.0f, 600.0f, -352.0f},
    };
    for (const Case& c : cases) {
        // The root is placed by hand for each case, so no case depends on where the one before
        // left the view.
        root->setPosition(Vec2(c.rootX, 0.0f));
        world->updateVisRect(Vec2(c.playerX, 300.0f));
        EXPECT_FLOAT_EQ(root->getPositionX(), c.expected) << c.rootX << " " << c.playerX;
    }
}

// The argument is a step from the current layer, not the number of the target. From layer 1 of 3,
// -1 would lead to layer 0 and 3 to layer 4, and a step of 0 is no change.
TEST_F(GameWorldTest, LayerChangesAreRefusedOutsideTheLayersAndWhileOneRuns) {
    build(levelDesc(3));
    world->start();
    listenGame();
    EXPECT_FALSE(world->changeMapLayerHierarchy(0));
    EXPECT_FALSE(world->changeMapLayerHierarchy(-1));
    EXPECT_FALSE(world->changeMapLayerHierarchy(3));
    // Adding INT_MAX to layer 1 would overflow an int, so the range check cannot rely on that
    // plain sum.
    EXPECT_FALSE(world->changeMapLayerHierarchy(INT_MAX)); // a damaged door's number
    EXPECT_FALSE(world->changeMapLayerHierarchy(INT_MIN));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(world->changeMapLayerHierarchy(1));
    // The current layer number changes as soon as the change is accepted, while the transition
    // still has two seconds to run. The refused second call leaves it alone.
    EXPECT_EQ(world->getCurMapLayerNo(), 2);
    EXPECT_TRUE(world->isLayerChanging());
    EXPECT_FALSE(world->changeMapLayerHierarchy(1));
    EXPECT_EQ(world->getCurMapLayerNo(), 2);
    step(60); // 2 s for one layer
    EXPECT_FALSE(world->isLayerChanging());
    // Event 1000 closes the change and carries the layer reached.
    EXPECT_EQ(events.back(), std::make_pair(1000, 2));
    EXPECT_TRUE(world->changeMapLayerHierarchy(1));
    EXPECT_FALSE(world->changeMapLayerHierarchy(1)); // 3 is the last layer anyway
}

// A change over two layers takes 2 x 2 s = 120 steps, and layers beyond the target take part as
// well.
TEST_F(GameWorldTest, ALayerChangeRunsEveryLayersTransition) {
    build(levelDesc(4));
    listenGame();
    world->start();
    CMapLayer* l3 = world->getMapLayer(3);
    CMapLayer* l4 = world->getMapLayer(4);
    ASSERT_TRUE(world->changeMapLayerHierarchy(2)); // 1 -> 3: 4 s for every layer
    int started = 0;
    // Event 1000 serves both ends of a transition: -1 as its data marks a start, a layer number
    // marks the end. The comparison adds 1 for each start, one per layer.
    for (auto& [code, data] : events)
        started += code == 1000 && data == -1;
    EXPECT_EQ(started, 4);
    step(60);
    // Halfway both stand near 0.5 but head apart, layer 3 to 0 and layer 4 to 1. One frame is
    // 1/120 of the way, so the tolerance of 0.02 covers about two frames.
    EXPECT_NEAR(l3->getEffectLv(), 0.5f, 0.02f);
    EXPECT_NEAR(l4->getEffectLv(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(world->getMapLayer(2)->getEffectLv(), 1.0f); // untouched
    EXPECT_TRUE(world->isLayerChanging());
    step(60);
    EXPECT_FLOAT_EQ(l3->getEffectLv(), 0.0f);
    EXPECT_FLOAT_EQ(l4->getEffectLv(), 1.0f);
    EXPECT_FALSE(world->isLayerChanging());
    // All four layers report their start, but only the one that becomes current reports the end,
    // so the event is not repeated for a single change.
    EXPECT_EQ(seen(1000), 5); // four starts and one end, from layer 3
    EXPECT_EQ(events.back(), std::make_pair(1000, 3));
}

// After the jump begins, five spells of 30 steps follow. The frozen one and the paused one add
// nothing, so the clock reads 1, 1, 2, 2 and 3 seconds.
TEST_F(GameWorldTest, TimeCountsOnlyWhilePlayingAndNotFrozen) {
    build(levelDesc());
    world->start();
    CPlayer* p = world->getPlayer();
    step(30); // the player is still in its init state: the clock waits
    EXPECT_FLOAT_EQ(world->getThisGameUseTime(), 0.0f);
    p->setPlayerStateTypeForTest(PS_JUMP);
    step(30);
    EXPECT_NEAR(world->getThisGameUseTime(), 1.0f, 1e-4f);
    // Dispatched at once rather than queued, so the freeze is in force before the next step.
    CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(
        UEC_GAME, UEV_GAME_TIME_FREEZE, Value(ValueMap{{"open", Value(true)}, {"objectType", Value(64)}})));
    EXPECT_TRUE(world->isTimeFrozen());
    step(30);
    EXPECT_NEAR(world->getThisGameUseTime(), 1.0f, 1e-4f);
    CEventMgr::getInstance()->dispatchUserEventImm(
        USER_EVENTDATA(UEC_GAME, UEV_GAME_TIME_FREEZE, Value(ValueMap{{"open", Value(false)}})));
    step(30);
    EXPECT_NEAR(world->getThisGameUseTime(), 2.0f, 1e-4f);
    world->pause();
    step(30);
    EXPECT_NEAR(world->getThisGameUseTime(), 2.0f, 1e-4f);
    world->resume();
    step(30);
    EXPECT_NEAR(world->getThisGameUseTime(), 3.0f, 1e-4f);
}

// The same role and the same run in both kinds of world: the story clock is wound back once, the
// endless clock runs on.
TEST_F(GameWorldTest, TheSixSecondBonusIsNeverAskedForInTheEndlessWorld) {
    PLAYER_CONFIGDATA role3 = roleRecord(3);
    for (bool endless : {false, true}) {
        CGameWorld* w = endless ? EndlessTypeWorld::make(levelDesc()) : makeWorld(levelDesc());
        ASSERT_NE(w, nullptr);
        if (endless) scene->addChild(w->getRootNode());
        // Keeps the world alive past end, where the manager lets go of it; paired with the release
        // at the end of the loop.
        w->retain();
        // Sets the player up again with role 3, so the player is fetched only after this call.
        ASSERT_TRUE(w->initPlayer(&role3, levelDesc()));
        w->getPlayer()->onPlayerStateEvent("go", USER_EVENTDATA());
        w->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
        w->start();
        // 180 steps are exactly 6 s, and summed float time may land just short of that. One more
        // step puts it clearly over: about 6.03 s in the endless world, about 0.03 s after the
        // bonus.
        step(181); // a little over 6 s
        const float t = w->getThisGameUseTime();
        if (endless)
            EXPECT_GT(t, 6.0f);
        else
            EXPECT_LT(t, 1.0f); // wound back by 6 s once
        w->end();
        w->release();
    }
}

// The player is started about a second after the world. The first world proves that the event does
// come, so its absence for the second one means something.
TEST_F(GameWorldTest, LeavingWithinTheFirstSecondNeverStartsThePlayer) {
    PLAYER_CONFIGDATA role6 = roleRecord(6); // role 6 answers "start" with event 4003
    int starts = 0;
    CEventMgr::getInstance()->registerEventLse(UEC_COIN, [&](USER_EVENTDATA e) {
        starts += e.getEventCodeInt() == UEV_COIN_CHANGE_TYPE;
        return false;
    });
    build(levelDesc());
    ASSERT_TRUE(world->initPlayer(&role6, levelDesc()));
    world->start();
    step(31);
    EXPECT_EQ(starts, 1);

    CGameWorld* second = makeWorld(levelDesc());
    ASSERT_TRUE(second->initPlayer(&role6, levelDesc()));
    second->start();
    step(10);
    second->end(); // the manager lets go; the world dies with this frame's pool
    // Together with the 10 steps before, this passes the 30 at which the player would have
    // started. The count must stay at the first world's 1.
    step(40);
    EXPECT_EQ(starts, 1);
}

// The wait is measured in the level's own time: 10 steps before the pause and 20 after it make the
// 30. If paused frames counted, the start would fall within the 90.
TEST_F(GameWorldTest, APauseHoldsTheSecondBeforeThePlayerStarts) {
    PLAYER_CONFIGDATA role6 = roleRecord(6); // role 6 answers "start" with event 4003
    int starts = 0;
    CEventMgr::getInstance()->registerEventLse(UEC_COIN, [&](USER_EVENTDATA e) {
        starts += e.getEventCodeInt() == UEV_COIN_CHANGE_TYPE;
        return false;
    });
    build(levelDesc());
    ASSERT_TRUE(world->initPlayer(&role6, levelDesc()));
    world->start();
    step(10);
    world->pause(); // the tutorial's first guide opens a third of a second into the run
    step(90);
    EXPECT_EQ(starts, 0);
    world->resume();
    step(19);
    EXPECT_EQ(starts, 0); // 29 frames of the level's own time
    step(1);
    EXPECT_EQ(starts, 1);
    step(60);
    EXPECT_EQ(starts, 1); // once
}

// Stands in for the host by registering both static methods and noting their calls. A story run
// reports its level name; an endless run calls another method with no arguments.
TEST_F(GameWorldTest, StartingARunReportsItToTheHost) {
    std::vector<std::pair<std::string, ValueVector>> calls;
    for (const char* name : {"tj_newJQLevel", "tj_newWJLevel"}) {
        // Compared as std::string because == on two char pointers compares addresses. The
        // signature has to fit the method: one string argument or none.
        const char* sig = std::string(name) == "tj_newJQLevel" ? "(Ljava/lang/String;)V" : "()V";
        vexa::HostBridge::getInstance()->registerStaticMethod(
            CGameStatis::kHostClass, name, sig,
            [&calls, name](const ValueVector& a) { calls.emplace_back(name, a); });
    }
    build(levelDesc());
    world->start();
    CGameWorld* endless = EndlessTypeWorld::make(levelDesc());
    ASSERT_NE(endless, nullptr);
    endless->start();
    endless->end();
    // Drops the bridge, and with it the callbacks that hold a reference to the local calls, before
    // that vector goes out of scope.
    vexa::HostBridge::destroyInstance();
    const std::vector<std::pair<std::string, ValueVector>> expected = {
        {"tj_newJQLevel", {Value("1-1")}},
        {"tj_newWJLevel", {}},
    };
    EXPECT_EQ(calls, expected);
}

// Starting also makes the world the front one, and ending takes it out of the manager within the
// call, with no step needed.
TEST_F(GameWorldTest, EndAndStartPostTheirEvents) {
    build(levelDesc());
    listenGame();
    world->start();
    EXPECT_EQ(seen(UEV_GAME_WORLD_STARTED), 1);
    EXPECT_EQ(CGameWorldMgr::getInstance()->getFrontGameWorld(), world);
    world->end();
    EXPECT_EQ(seen(UEV_GAME_WORLD_ENDED), 1);
    EXPECT_EQ(CGameWorldMgr::getInstance()->getGameWorldCount(), 0u);
}

TEST_F(GameWorldTest, AHeightGoalDrawsTheFinishingLineAndTheFloorItsGround) {
    // The finishing line and the ground are pictures, so this test needs the real resource folder.
    vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    ValueMap desc = levelDesc(2);
    desc.erase("isBeginGround");
    desc["mapSize"] = Value(ValueMap{{"mWidth", Value(1000.0f)}, {"mHeight", Value(9000.0f)}});
    desc["resultConditions"] = Value(ValueVector{
        Value(ValueMap{{"type", Value("win")}, {"conditions", Value(ValueMap{{"height", Value(8000)}})}})});
    build(desc);
    auto* line = dynamic_cast<vexa::Sprite*>(world->getRootNode()->getChildByName("finishingLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->getPositionY(), 8000.0f);
    EXPECT_FLOAT_EQ(line->getContentSize().width, 1000.0f); // repeated across the world
    // Ten above layer 1's 4900, so the line is drawn over that layer.
    EXPECT_EQ(line->getLocalZOrder(), 4910);
    EXPECT_FLOAT_EQ(line->getPositionZ(), 0.0f);
    // The line moves with the current layer at once, without a step: its order drops by 100 and
    // its depth by 500.
    ASSERT_TRUE(world->changeMapLayerHierarchy(1));
    EXPECT_EQ(line->getLocalZOrder(), 4810);
    EXPECT_FLOAT_EQ(line->getPositionZ(), -500.0f);

    // Chapter 1 has a ground picture, scaled to the world's width; a chapter without a picture
    // gets none (chapter 0, the endless start, has one).
    vexa::Node* ground = world->getFloor()->getRenderNode()->getChildByName("imgGround");
    ASSERT_NE(ground, nullptr);
    // Unlike the line, which has the full width as its content size, the ground keeps its
    // picture's size and is stretched by scale, so the two are multiplied.
    EXPECT_FLOAT_EQ(ground->getContentSize().width * ground->getScaleX(), 1000.0f);
    world->getFloor()->setMapGroundWidth(0.0f);
    EXPECT_EQ(world->getFloor()->getRenderNode()->getChildByName("imgGround"), nullptr);
    desc["levelName"] = Value("9-1");
    CGameWorld* unnamed = makeWorld(desc);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->getFloor()->getRenderNode()->getChildByName("imgGround"), nullptr);
}

TEST_F(GameWorldTest, PauseTakesTheLevelOffTheStageAndResumeBringsItBack) {
    build(levelDesc());
    // Counts its entries and exits, so the test can tell a return to the stage from a first
    // arrival.
    struct Staged : public CGameObject_haveRender {
        void onEnterInit() override { ++inits; }
        void onEnterVexaScene() override {
            ++enters;
            CGameObject_haveRender::onEnterVexaScene();
        }
        void onExitVexaScene() override { ++exits; }
        int inits = 0, enters = 0, exits = 0;
    };
    auto* o = new Staged();
    o->setRenderNode(vexa::Node::create());
    world->addGameObject(o, 1);
    o->release();
    world->start();
    step();
    EXPECT_EQ(o->enters, 1);
    // The effects are read without a step in between: pausing and resuming act within the call, on
    // the objects and on the physics world alike.
    world->pause();
    EXPECT_TRUE(world->isPaused());
    EXPECT_EQ(o->exits, 1);
    EXPECT_FALSE(scene->getPhysicsWorld()->isAutoStep());
    world->resume();
    EXPECT_EQ(o->enters, 2);
    EXPECT_EQ(o->inits, 1); // only the first entry initialises
    EXPECT_TRUE(scene->getPhysicsWorld()->isAutoStep());
}

TEST_F(GameWorldTest, TheCameraFollowsThePlayerIntoTheDepthOfItsLayer) {
    build(levelDesc(2));
    world->start();
    world->getPlayer()->setPlayerStateTypeForTest(PS_JUMP);
    // The depth is set on the node directly, so no layer transition is involved and one step is
    // enough for the camera to catch up. It keeps its usual eye distance and is shifted by the
    // player's -500.
    world->getPlayer()->getRenderNode()->setPositionZ(-500.0f); // the player is on layer 2
    step();
    EXPECT_FLOAT_EQ(scene->getDefaultCamera()->getPositionZ(), -500.0f + director->getZEye());
}
