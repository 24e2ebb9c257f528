// Timelines: named animations played once or looping at the file's frame rate, key frames,
// frame events in order, the last-frame call-back (which may stop the action itself).
#include "engine/ui/Timeline.h"

#include "engine/ui/UiFixture.h"

#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/LayoutReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;
using namespace vexa::ui;
using uitest::doc;

namespace {

// Builds the layout text shared by most tests here; fps is spliced between two raw strings, so
// just the playing speed differs between callers. Ids tie tracks to nodes: 1 is the panel, 2 the
// icon. The events are listed out of frame order on purpose (10 before 3), and two share frame 10,
// so the order in which they arrive shows both the sorting by frame and the file order kept for
// equal frames. Changing a key or range here shifts the numbers the tests expect.
std::string dialog(int fps) {
    return doc(R"({"kind": "Node", "name": "dlg", "children": [
        {"kind": "Panel", "name": "Panel_root", "id": 1, "size": [100, 100]},
        {"kind": "ImageView", "name": "Image_icon", "id": 2, "image": "ui/res/img/star.png"}]})",
               R"({"fps": )" + std::to_string(fps) + R"(,
         "animations": [{"name": "open", "start": 0, "end": 20}, {"name": "spin", "start": 30, "end": 33},
                        {"name": "flash", "start": 40, "end": 40}],
         "tracks": [
           {"id": 1, "property": "pos", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 20, "value": [200, 100]}]},
           {"id": 1, "property": "opacity", "keys": [{"frame": 0, "value": 0, "ease": "step"}, {"frame": 10, "value": 255}]},
           {"id": 1, "property": "visible", "keys": [{"frame": 0, "value": false}, {"frame": 5, "value": true}]},
           {"id": 2, "property": "image", "keys": [{"frame": 0, "value": "ui/res/img/star.png"},
                                                     {"frame": 10, "value": "ui/res/img/lock.png"}]},
           {"id": 2, "property": "rot", "keys": [{"frame": 30, "value": 0}, {"frame": 33, "value": 90}]}],
         "events": [{"frame": 10, "name": "half", "id": 1}, {"frame": 3, "name": "third"},
                    {"frame": 10, "name": "half2"}, {"frame": 20, "name": "end"}, {"frame": 31, "name": "spin1"}]})");
}

} // namespace

class TimelineTest : public uitest::UiFixture {
protected:
    // The dialog convention: the timeline of the same file, tag 911, run on the root.
    Timeline* open(Node* root, const std::string& text) {
        // The nodes came from an earlier load of the same text, and this second parse supplies
        // just the timeline, so callers must pass both calls identical text or the ids will not
        // match. A failed parse hands create a null timeline.
        auto doc = LayoutDocument::parse(text, nullptr);
        Timeline* t = Timeline::create(doc ? doc->timeline : nullptr);
        t->setTag(911);
        root->runAction(t);
        return t;
    }
};

TEST_F(TimelineTest, PlaysOpenOnceAndCallsBackOnItsLastFrame) {
    Node* root = load(dialog(30));
    ASSERT_TRUE(root);
    scene->addChild(root);
    Timeline* t = open(root, dialog(30));
    int lastFrameCalls = 0;
    unsigned long long calledAt = 0;
    ASSERT_TRUE(t->play("open", false));
    // Set after play, so the first frame that play applies cannot be what raises the count.
    t->setLastFrameCallFunc([&] {
        ++lastFrameCalls;
        calledAt = director->getTotalFrames();
        root->stopActionByTag(911); // what the dialogs do: the action stops itself
    });
    Node* panel = root->getChildByName("Panel_root");
    EXPECT_EQ(panel->getPosition(), Vec2(0, 0)) << "the first frame shows at once";
    EXPECT_FALSE(panel->isVisible());
    const unsigned long long start = director->getTotalFrames();
    // One step lasts 1/30 s, so at 30 fps ten steps are ten frames: 10/20 of the way to (200, 100)
    // gives (100, 50). Frame 10 is also the opacity and image key, and visibility switched at
    // frame 5.
    step(10);
    EXPECT_EQ(t->getCurrentFrame(), 10);
    EXPECT_EQ(panel->getPosition(), Vec2(100, 50)) << "linear half way";
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(root->getChildByName<ImageView*>("Image_icon")->getTextureFile(), "ui/res/img/lock.png");
    step(9);
    EXPECT_EQ(lastFrameCalls, 0);
    EXPECT_EQ(panel->getOpacity(), 255);
    step(1);
    EXPECT_EQ(lastFrameCalls, 1) << "frame 20 at 30 fps: the 20th step";
    // The call comes in the 20th step yet reads 19 more than start, because the director's frame
    // count goes up after the actions of a step have run.
    EXPECT_EQ(calledAt - start, 19u);
    EXPECT_EQ(panel->getPosition(), Vec2(200, 100));
    EXPECT_EQ(root->getActionByTag(911), nullptr);
    // From here the test looks at root and the counter and leaves t alone, as the call-back has
    // taken the action off root.
    step(30);
    EXPECT_EQ(lastFrameCalls, 1);
}

TEST_F(TimelineTest, OpacityHoldsBeforeAStepKeyEnds) {
    Node* root = load(dialog(30));
    scene->addChild(root);
    Timeline* t = open(root, dialog(30));
    t->play("open", false);
    // Frame 9 is the last one before the key at 10. A linear ease would already show about 230
    // here, so 0 proves the hold.
    step(9);
    EXPECT_EQ(root->getChildByName("Panel_root")->getOpacity(), 0) << "a step key holds until the next key";
}

// A step covers 1, 2 or 8 frames at 30, 60 and 240 fps. At 240 the timeline goes 0, 8, 16 and then
// to its end at 20, landing on neither 3 nor 10, so events must be raised for frames passed over
// and must report their own frame. The event at 31 lies outside "open" and must stay silent.
TEST_F(TimelineTest, FrameEventsArriveInOrderAtAnyFrameRate) {
    for (int fps : {30, 60, 240}) {
        Node* root = load(dialog(fps));
        scene->addChild(root);
        Timeline* t = open(root, dialog(fps));
        std::vector<std::string> seen;
        Node* eventNode = nullptr;
        t->setFrameEventCallFunc([&](const Timeline::FrameEvent& e) {
            seen.push_back(e.name + "@" + std::to_string(e.frame));
            // The event "half" carries id 1, which has to resolve to the panel.
            if (e.name == "half") eventNode = e.node;
        });
        t->play("open", false);
        step(30);
        EXPECT_EQ(seen, (std::vector<std::string>{"third@3", "half@10", "half2@10", "end@20"}))
            << fps << " fps";
        EXPECT_EQ(eventNode, root->getChildByName("Panel_root"));
        EXPECT_FALSE(t->isPlaying());
        scene->removeChild(root);
    }
}

TEST_F(TimelineTest, LoopsRestartAndCallBackEachTime) {
    Node* root = load(dialog(30));
    scene->addChild(root);
    Timeline* t = open(root, dialog(30));
    int loops = 0;
    std::vector<int> frames;
    t->setLastFrameCallFunc([&] { ++loops; });
    t->setFrameEventCallFunc([&](const Timeline::FrameEvent& e) { frames.push_back(e.frame); });
    t->play("spin", true); // frames 30..33: four frames a loop
    step(3);
    EXPECT_EQ(t->getCurrentFrame(), 33);
    EXPECT_FLOAT_EQ(root->getChildByName("Image_icon")->getRotation(), 90);
    // Frame 33 is shown for a whole step before the wrap, which is why a loop is four steps long
    // and not three.
    step(1);
    EXPECT_EQ(t->getCurrentFrame(), 30);
    // Twelve steps in total make three loops: frame 33 is reached at steps 3, 7 and 11, and frame
    // 31 at steps 1, 5 and 9.
    step(8);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(frames, (std::vector<int>{31, 31, 31})) << "the event of frame 31 once a loop";
    EXPECT_TRUE(t->isPlaying());
}

TEST_F(TimelineTest, OneFrameAnimationsCallBackOnTheNextStep) {
    Node* root = load(dialog(30));
    scene->addChild(root);
    Timeline* t = open(root, dialog(30));
    int calls = 0;
    // Start and end are both 40, so the last frame is already showing when play returns. The
    // call-back has to wait for the next step, or one set after play would miss it.
    t->play("flash", false);
    t->setLastFrameCallFunc([&] { ++calls; }); // set after play, as callers do
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimelineTest, JumpsAndUnknownNames) {
    Node* root = load(dialog(30));
    scene->addChild(root);
    Timeline* t = open(root, dialog(30));
    EXPECT_FALSE(t->play("close", false));
    EXPECT_FALSE(t->isPlaying());
    // Applies the frame at once, without a step: 15/20 of (200, 100) is (150, 75).
    t->gotoFrameAndPause(15);
    EXPECT_EQ(root->getChildByName("Panel_root")->getPosition(), Vec2(150, 75));
    step(5);
    EXPECT_EQ(t->getCurrentFrame(), 15);
    t->gotoFrameAndPlay(500, false); // clamped to the timeline
    EXPECT_EQ(t->getCurrentFrame(), t->getDuration());
    // A call-back that plays another animation ends the step it came from.
    t->play("open", false);
    t->setFrameEventCallFunc([&](const Timeline::FrameEvent& e) {
        if (e.name == "third") t->play("spin", false);
    });
    // The third step reaches frame 3 of "open", whose event starts "spin". Had the interrupted
    // step carried on, it would have moved the frame on from 30.
    step(3);
    EXPECT_EQ(t->getCurrentAnimationName(), "spin");
    EXPECT_EQ(t->getCurrentFrame(), 30);
}

// Passes by running to the end without a crash; there is no value to compare. A loop of "open" has
// 21 frames, so the 42 steps wrap twice and apply the panel's tracks again from their first keys
// after it has left the tree.
TEST_F(TimelineTest, NodesMayLeaveWhileTheTimelineRuns) {
    Node* root = load(dialog(30));
    scene->addChild(root);
    Timeline* t = open(root, dialog(30));
    t->play("open", true);
    step(2);
    root->getChildByName("Panel_root")->removeFromParent();
    step(40); // the timeline keeps the node it animates alive
    SUCCEED();
}

TEST_F(TimelineTest, TheIdsOfImportedLayoutsAreTheirOwn) {
    // The nested layout uses id 1 too; the outer timeline animates the outer node only, and the
    // nested file's own timeline, run on the imported root, animates the nested node.
    testsupport::TempDir dir;
    // Lets the import find "inner.csb" by its bare name; the file must be written before the outer
    // text is loaded.
    FileUtils::getInstance()->addSearchPath(dir.path());
    const std::string inner = doc(R"({"kind": "Node", "name": "inner_root", "children": [
        {"kind": "Node", "name": "inner_node", "id": 1}]})",
                                  R"({"animations": [{"name": "a", "start": 0, "end": 2}],
         "tracks": [{"id": 1, "property": "rot", "keys": [{"frame": 0, "value": 0}, {"frame": 2, "value": 20}]}]})");
    testsupport::writeFile(dir.file("inner.csb"), inner);
    const std::string outer = doc(R"({"kind": "Node", "children": [
        {"kind": "Import", "name": "Import_inner", "file": "inner.csb"},
        {"kind": "Node", "name": "outer_node", "id": 1}]})",
                                  R"({"animations": [{"name": "a", "start": 0, "end": 2}],
         "tracks": [{"id": 1, "property": "rot", "keys": [{"frame": 0, "value": 0}, {"frame": 2, "value": 90}]}]})");
    // The same with the outer timeline animating the imported root itself (the import has an
    // id of the outer file): each timeline still finds its own nodes.
    const std::string outerNamed = doc(R"({"kind": "Node", "children": [
        {"kind": "Import", "name": "Import_inner", "file": "inner.csb", "id": 2},
        {"kind": "Node", "name": "outer_node", "id": 1}]})",
                                       R"({"animations": [{"name": "a", "start": 0, "end": 2}],
         "tracks": [{"id": 1, "property": "rot", "keys": [{"frame": 0, "value": 0}, {"frame": 2, "value": 90}]},
                    {"id": 2, "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 2, "value": 200}]}]})");
    // The end values differ, 90 outside and 20 inside, so a timeline that picked up the other
    // file's id 1 would show in the rotations.
    for (const std::string& text : {outer, outerNamed}) {
        Node* root = load(text);
        ASSERT_TRUE(root);
        scene->addChild(root);
        Timeline* t = open(root, text);
        t->play("a", false);
        Node* imported = root->getChildByName("Import_inner");
        // Run on the imported root, not the outer one, so the search for id 1 starts inside the
        // nested layout. Both timelines carry tag 911 but sit on different nodes.
        Timeline* t2 = open(imported, inner);
        t2->play("a", false);
        step(2);
        EXPECT_FLOAT_EQ(root->getChildByName("outer_node")->getRotation(), 90);
        EXPECT_FLOAT_EQ(imported->getChildByName("inner_node")->getRotation(), 20);
        // Here the imported root is animated from outside (opacity) while it runs its own
        // timeline, and neither may disturb the other.
        if (text == outerNamed) {
            EXPECT_EQ(imported->getOpacity(), 200);
        }
        root->removeFromParent();
    }
}
