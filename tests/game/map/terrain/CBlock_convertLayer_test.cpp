/*
 * Drives a layer-changing door through its two ways of sending event 2016: to a rider that enters
 * its threshold from above, and to the player once the door has scrolled off the screen. The
 * receiver's answer decides the rest, since the door opens or counts as used only when the event
 * is accepted. Other tests cover the data sent, the step read from the layout, and the messages
 * that close and open a layer's clouds. The last test goes from layer 1 to layer 2 and back, with
 * a rider that really changes the world's layer.
 */
#include "game/map/terrain/CBlock_convertLayer.h"

#include "game/app/CBlockConData.h"
#include "tests/game/map/terrain/TerrainFixture.h"

#include <gtest/gtest.h>

#include <climits>

using namespace terraintest;

namespace {

// The fixture's door on (324, 400): its threshold spans x 284-364, y 400-440.
class ConvertLayerTest : public TerrainFixture {
protected:
    CBlock_convertLayer* placeDoor(const std::string& params, int layerNo = 1, const Vec2& at = {324, 400}) {
        auto* d = placeOn<CBlock_convertLayer>(layerNo, {doorNode(at, params)});
        EXPECT_NE(d, nullptr);
        return d;
    }
    static bool isConvert(const USER_EVENTDATA& e) { return e.getEventCodeInt() == UEV_BLOCK_CONVERT_LAYER; }
    // The step is relative, not a layer number: -1 sent on layer 2 leads to layer 1.
    static int step0f(const USER_EVENTDATA& e) {
        return vexa::valueForKey(e.getEventData().asValueMap(), "changeLayerNum").asInt();
    }
    /** What a layer-changing player does with 2016: change the world's layer by the step, tell
     *  the layers it left L0 (1001), and join the new layer's group. */
    std::function<bool(const USER_EVENTDATA&)> converts(Rider** self) {
        // The callback has to exist before ride can return the rider, so it takes the address of
        // the caller's variable and reads it when the event arrives. While that variable is still
        // null, the group change is skipped. The variable must outlive the callback.
        return [this, self](const USER_EVENTDATA& e) {
            if (!isConvert(e)) return false;
            // Read before the change, because 1001 carries the layer being left: going from 1 to 2
            // sends 1. If the world refuses the change, nothing is dispatched and the door gets a
            // refusal.
            const int from = world->getCurMapLayerNo();
            if (!world->changeMapLayerHierarchy(step0f(e))) return false;
            CEventMgr::getInstance()->dispatchUserEventImm(
                USER_EVENTDATA(UEC_GAME, UEV_GAME_LAYER_CONVERT, Value(from)));
            if (*self) (*self)->getPhyBody()->setGroup(world->getCurMapLayerNo());
            return true;
        };
    }
    // Keeps the recorded order, so back() on the result is the latest event with that code.
    std::vector<std::pair<int, int>> gameEvents(int code) const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : events)
            if (e.first == code) out.push_back(e);
        return out;
    }
};

} // namespace

TEST_F(ConvertLayerTest, EnteredFromAboveItAsksForTheChangeAndOpensWhenAccepted) {
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        bool accept;
        bool asked, opens;
    } cases[] = {
        {"from above, accepted", {324, 560}, {0, -6}, true, true, true},
        {"from above, refused", {324, 560}, {0, -6}, false, true, false},
        {"from below", {324, 300}, {0, 6}, true, false, false},
        {"from the side", {200, 420}, {6, 0}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useWorld(false);
        silent->clearCalls();
        CBlock_convertLayer* door = placeDoor("p-CBCLlayernum:1");
        ASSERT_NE(door, nullptr);
        // Filled in from inside the callback, because the door knows its touching object only
        // while it sends the event; after the ride the same getter has to give null.
        CGameWorldObject* touchingDuringEvent = nullptr;
        Rider* r = ride(c.from, c.perFrame, 0, [&](const USER_EVENTDATA& e) {
            touchingDuringEvent = door->getTouchingObject();
            return c.accept && isConvert(e);
        });
        // Stops at the first event so that the door is checked while it opens. A rider from above
        // arrives after about 14 frames; stepping all 30 would outlast the 10 frames of "state_2",
        // and the door would no longer be busy.
        for (int frame = 0; frame < 30 && r->events.empty(); ++frame)
            step();
        ASSERT_EQ(r->events.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(r->events[0].getEventCodeInt(), 2016);
            const ValueMap& data = r->events[0].getEventData().asValueMap();
            EXPECT_EQ(vexa::valueForKey(data, "moveZ").asInt(), -500);
            EXPECT_FLOAT_EQ(vexa::valueForKey(data, "moveTime").asFloat(), 2.0f);
            EXPECT_EQ(vexa::valueForKey(data, "changeLayerNum").asInt(), 1);
            EXPECT_EQ(touchingDuringEvent, r);
        }
        EXPECT_EQ(door->getTouchingObject(), nullptr);
        // Acceptance alone sets both flags, the movement and the sound. A refused door was asked
        // too, yet stays closed and silent.
        EXPECT_EQ(door->isBusy(), c.opens);
        EXPECT_EQ(door->isAutoConverted(), c.opens);
        EXPECT_EQ(door->getArmature()->getAnimation()->getCurrentMovementID(),
                  c.opens ? "state_2" : "state_1");
        EXPECT_EQ(effectsPlayed(),
                  c.opens ? std::vector<std::string>{"terrain_cg.ogg"} : std::vector<std::string>{});
        dismiss(r);
    }
}

TEST_F(ConvertLayerTest, WhileItOpensItTakesNoTouchThenItIsReadyAgain) {
    CBlock_convertLayer* door = placeDoor("p-CBCLlayernum:1");
    ASSERT_NE(door, nullptr);
    // A rider 20 above the threshold touches it from above in the fourth frame.
    Rider* first = ride({324, 500}, {0, -6}, 0, isConvert);
    for (int frame = 0; frame < 10 && first->events.empty(); ++frame)
        step();
    ASSERT_EQ(first->events.size(), 1u);
    ASSERT_TRUE(door->isBusy()); // "state_2" plays for 10 frames
    dismiss(first);
    // Five frames are enough to reach the threshold, which the first rider touched in its fourth,
    // so the missing event comes from the busy door and not from a rider that fell short.
    Rider* second = ride({324, 500}, {0, -6}, 5, isConvert);
    EXPECT_TRUE(second->events.empty());
    dismiss(second);
    step(2);
    EXPECT_FALSE(door->isBusy());
    EXPECT_EQ(door->getArmature()->getAnimation()->getCurrentMovementID(), "state_1");
    Rider* third = ride({324, 500}, {0, -6}, 6, isConvert);
    EXPECT_EQ(third->events.size(), 1u);
}

TEST(ConvertLayerData, TheDepthAndTimeFollowTheStep) {
    struct Case {
        int step;
        int moveZ;
        float moveTime;
    } cases[] = {
        {1, -500, 2.0f},
        {2, -1000, 4.0f},
        {-1, 500, 2.0f},
        {0, 0, 0.0f},
        {INT_MAX, INT_MIN, 2.0f * static_cast<float>(INT_MAX)}, // a damaged door: held, no overflow
        {INT_MIN, INT_MAX, 2.0f * static_cast<float>(INT_MAX)},
    };
    // Depth is -500 times the step and time is 2 seconds times its size, so 2 gives -1000 and 4,
    // and -1 gives 500 and 2. At the int limits the depth is held at the opposite limit, and the
    // time uses INT_MAX even for INT_MIN, whose positive value does not fit in an int. The step
    // itself is passed on unchanged.
    for (const Case& c : cases) {
        const ValueMap data = CBlock_convertLayer::makeConvertData(c.step);
        EXPECT_EQ(vexa::valueForKey(data, "moveZ").asInt(), c.moveZ) << c.step;
        EXPECT_FLOAT_EQ(vexa::valueForKey(data, "moveTime").asFloat(), c.moveTime) << c.step;
        EXPECT_EQ(vexa::valueForKey(data, "changeLayerNum").asInt(), c.step) << c.step;
    }
}

TEST_F(ConvertLayerTest, TheStepComesOnlyFromTheLayoutAndZeroSwitchesTheDoorOff) {
    // The configuration offers a step of 3, and no case expects it: the value must come from the
    // door's own parameters.
    CBlockConData::getInstance()->initWithValueMap(
        ValueMap{{"blockConvertlayerConfig", Value(ValueMap{{"CBCLlayernum", Value(3)}})}});
    struct Case {
        const char* params;
        int step;
        bool enabled;
    } cases[] = {{"", 0, true},
                 {"p-CBCLlayernum:0", 0, false},
                 {"p-CBCLlayernum:2", 2, true},
                 {"p-CBCLlayernum:-1", -1, true}};
    for (const Case& c : cases) {
        CBlock_convertLayer* door = placeDoor(c.params);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->getLayerStep(), c.step) << '"' << c.params << '"';
        // Checked apart from the step, since a step of 0 alone does not mean off: two cases read 0
        // and only one of them is disabled.
        EXPECT_EQ(door->isEnabled(), c.enabled) << '"' << c.params << '"';
    }
}

TEST_F(ConvertLayerTest, ADoorScrolledAwayUnusedSendsThePlayerThroughOnce) {
    struct Case {
        const char* what;
        bool endless;
        const char* params;
        int layerNo; // where the door stands; the player is on layer 1
        bool accept;
        int asked; // times 2016 reaches the player in 12 frames after the door left the screen
        int stepSent;
    } cases[] = {
        {"a story door", false, "p-CBCLlayernum:1", 1, true, 1, 1},
        {"refused, it asks every frame", false, "p-CBCLlayernum:1", 1, false, 12, 1},
        {"a story door that is off", false, "p-CBCLlayernum:0", 1, true, 0, 0},
        {"an endless door that is off", true, "p-CBCLlayernum:0", 1, true, 1, 0},
        {"a door on another layer", false, "p-CBCLlayernum:1", 2, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRecordingWorld(c.endless, 2);
        CBlock_convertLayer* door = placeDoor(c.params, c.layerNo);
        ASSERT_NE(door, nullptr);
        player()->answer = [&c](const USER_EVENTDATA& e) { return c.accept && isConvert(e); };
        // The player also hears the bus: only its block events count.
        auto asks = [this, &c] {
            // Recounts everything received since the world was made, so the totals add up over the
            // whole case.
            int n = 0;
            for (const USER_EVENTDATA& e : player()->received) {
                if (e.getEventClass() != UEC_BLOCK || !isConvert(e)) continue;
                ++n;
                EXPECT_EQ(step0f(e), c.stepSent);
            }
            return n;
        };
        step(5);
        ASSERT_EQ(asks(), 0) << "on screen";
        player()->getRenderNode()->setPositionY(2000.0f); // the view follows it up: the door goes below
        step(12);
        EXPECT_EQ(asks(), c.asked);
        EXPECT_EQ(door->isAutoConverted(), c.accept && c.asked > 0);
        // Only an accepted door can show the effect of a reset: it is still below the view, so
        // clearing its flag makes it ask again in the next frame, 1 + 1 = 2 in all. A refused door
        // would go on asking anyway.
        if (door->isAutoConverted()) {
            section->reset();
            EXPECT_FALSE(door->isAutoConverted());
            step();
            EXPECT_EQ(asks(), c.asked + 1) << "a reset door sends it through again";
        }
    }
}

TEST_F(ConvertLayerTest, ItHoldsItsLayersCloudsClosedWhileItIsOnScreen) {
    useRecordingWorld(false, 2);
    listenGame();
    CBlock_convertLayer* door = placeDoor("p-CBCLlayernum:1");
    placeDoor("p-CBCLlayernum:1", 2); // layer 2 is not the current one: it keeps still
    ASSERT_NE(door, nullptr);
    step(3);
    // One message for three frames on screen: it is sent when the state changes, not every frame.
    // Its value is the door's layer, so an entry with 2 would mean that the door on the other
    // layer had spoken.
    EXPECT_EQ(gameEvents(UEV_GAME_CLOSE_CLOUDS), (std::vector<std::pair<int, int>>{{1012, 1}}));
    EXPECT_TRUE(door->isCloudsClosed());
    EXPECT_TRUE(gameEvents(UEV_GAME_OPEN_CLOUDS).empty());
    player()->getRenderNode()->setPositionY(2000.0f);
    step(3);
    EXPECT_EQ(gameEvents(UEV_GAME_OPEN_CLOUDS), (std::vector<std::pair<int, int>>{{1011, 1}}));
    EXPECT_FALSE(door->isCloudsClosed());
    // Leaving the screen sends the opening message alone; the closing one is not repeated.
    EXPECT_EQ(gameEvents(UEV_GAME_CLOSE_CLOUDS).size(), 1u);
}

TEST_F(ConvertLayerTest, ThroughTheDoorToTheLayerBehindAndBackThroughAnother) {
    useWorld(false);
    world.reset();
    useRecordingWorld(false, 2);
    listenGame();
    // The steps are opposite, +1 on layer 1 and -1 on layer 2, so each door leads to the other's
    // layer. Both riders start 160 above their door and fall for the same number of frames.
    CBlock_convertLayer* back = placeDoor("p-CBCLlayernum:1", 1, {324, 400});
    CBlock_convertLayer* front = placeDoor("p-CBCLlayernum:-1", 2, {324, 700});
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    CMapLayer* layer2 = world->getMapLayer(2);
    EXPECT_FALSE(layer2->getSectionRoot()->isVisible());

    Rider* r = nullptr;
    r = ride({324, 560}, {0, -6}, 20, converts(&r));
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(world->getCurMapLayerNo(), 2);
    EXPECT_TRUE(back->isBusy());
    // During the move 1000 carries -1; the number of the new layer comes with the last 1000, once
    // the move has ended.
    EXPECT_EQ(gameEvents(UEV_GAME_LAYER_CHANGED), (std::vector<std::pair<int, int>>{{1000, -1}, {1000, -1}}));
    EXPECT_EQ(gameEvents(UEV_GAME_LAYER_CONVERT), (std::vector<std::pair<int, int>>{{1001, 1}}));
    EXPECT_TRUE(layer2->getSectionRoot()->isVisible()) << "the layer behind shows as the player moves back";
    dismiss(r);
    step(60); // two seconds for one layer
    EXPECT_EQ(gameEvents(UEV_GAME_LAYER_CHANGED).back(), std::make_pair(1000, 2));
    EXPECT_FALSE(world->isLayerChanging());
    EXPECT_EQ(gameEvents(UEV_GAME_CLOSE_CLOUDS).back(), std::make_pair(1012, 2))
        << "the door on the new layer";

    // Drops the events of the first trip, so that the exact list expected for 1001 holds just the
    // return, which leaves layer 2.
    events.clear();
    Rider* again = nullptr;
    again = ride({324, 860}, {0, -6}, 20, converts(&again), OT_PLAYER, 2);
    ASSERT_EQ(again->events.size(), 1u);
    EXPECT_EQ(step0f(again->events[0]), -1);
    EXPECT_EQ(world->getCurMapLayerNo(), 1);
    EXPECT_EQ(gameEvents(UEV_GAME_LAYER_CONVERT), (std::vector<std::pair<int, int>>{{1001, 2}}));
    step(60);
    EXPECT_EQ(gameEvents(UEV_GAME_LAYER_CHANGED).back(), std::make_pair(1000, 1));
    // The sounds were not cleared with the events, so both openings are listed, one for each door.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"terrain_cg.ogg", "terrain_cg.ogg"}));
}
