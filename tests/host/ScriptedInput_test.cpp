/*
 * Tests that a text script of input events is parsed and replayed into the engine's listeners on
 * the right frames. In the replay test the parsed script feeds one frame's events at a time to an
 * InputRouter, and a step of the engine follows each feed. The listeners write what they receive
 * into a shared log, which is compared as a whole, so order and frame both count. The parse test
 * needs no engine and looks only at refusals.
 */
#include "host/ScriptedInput.h"

#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "host/InputRouter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;
using hoplahost::InputRouter;
using hoplahost::ScriptedInput;

class ScriptedInputTest : public testsupport::EngineFixture {
protected:
    std::vector<std::string> seen;
    long long frame = 0;
    // Stamps the entry with the frame the test loop has reached, so an event delivered a frame
    // early or late changes the log.
    void record(const std::string& what) { seen.push_back(std::to_string(frame) + " " + what); }
};

TEST_F(ScriptedInputTest, EventsReachListenersOnTheirFrame) {
    director->setAccelerometerEnabled(true);
    Node* target = Node::create();
    scene->addChild(target);
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch* t, Event*) {
        record("began " + std::to_string(int(t->getLocation().x)) + "," +
               std::to_string(int(t->getLocation().y)));
        // Returning true claims the touch, so that its later move and end come to this listener
        // too.
        return true;
    };
    touch->onTouchMoved = [this](Touch* t, Event*) {
        record("moved " + std::to_string(int(t->getLocation().x)));
    };
    touch->onTouchEnded = [this](Touch*, Event*) { record("ended"); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, target);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](EventKeyboard::KeyCode c, Event*) {
        record("key " + std::to_string(int(c)));
    };
    keys->onKeyReleased = [this](EventKeyboard::KeyCode c, Event*) {
        record("release " + std::to_string(int(c)));
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    auto* tilt = EventListenerAcceleration::create(
        [this](Acceleration* a, Event*) { record("tilt " + std::to_string(a->x)); });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(tilt, 1);

    ScriptedInput script;
    std::string error;
    // The lines are deliberately out of frame order, with frames 1 and 3 after frame 4. The log
    // must come out sorted by frame, while the two events of frame 2 keep their written order.
    // Comments and blank lines are skipped.
    ASSERT_TRUE(script.parse("# a tap and a jump\n"
                             "2 touch down 100 200\n"
                             "2 touch move 120 200   # same frame, after the down\n"
                             "4 touch up 120 200\n"
                             "\n"
                             "1 key down 59\n"
                             "3 key up 149\n"
                             "5 tilt 0.25 0\n",
                             &error))
        << error;
    InputRouter router(director);
    // The loop variable is the member that record() reads, so it must not be shadowed by a local.
    // Seven frames run past the last event, at frame 5, and would catch a repeat.
    for (frame = 0; frame < 7; ++frame) {
        script.feed(frame, router);
        step();
    }
    // std::to_string prints six decimals, hence 0.250000 for the tilt.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 key 59", "2 began 100,200", "2 moved 120", "3 release 149",
                                              "4 ended", "5 tilt 0.250000"}));
}

TEST(ScriptedInputParse, RejectsMalformedLinesWithTheLineNumber) {
    // Covers frames that are not numbers or are negative, missing coordinates, unknown words, and
    // values out of range: 1e39 is beyond a float, while -1e7 fits in one and is still refused as
    // a tilt.
    const char* bad[] = {"x touch down 1 2",   "1 touch down 1",      "1 touch tap 1 2", "1 key down space",
                         "1 key press 59",     "1 tilt 0.5",          "1 jump",          "-1 key down 59",
                         "1 touch down nan 2", "1 touch down 1e39 2", "1 tilt 0 -1e7"};
    for (const char* line : bad) {
        ScriptedInput s;
        std::string error;
        EXPECT_FALSE(s.parse(std::string("0 key down 59\n") + line + "\n", &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_TRUE(s.events().empty());
    }
}
