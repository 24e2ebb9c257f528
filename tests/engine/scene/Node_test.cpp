/*
 * Checks the life cycle of nodes in the tree, the order of children, coordinate conversion and
 * inherited state. Where running matters, a test attaches its nodes to the fixture's scene: that
 * makes them enter and lets their timers tick, and taking them out makes them exit. Results are
 * read from a shared log or from a call counter, with step(n) moving time on by n ticks of a live
 * schedule. A test that takes a node out and needs it again retains it first and releases it once
 * it is back in the tree.
 */
#include "engine/scene/Node.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vexa;
using testsupport::EngineFixture;

namespace {

// A node that logs its enter and exit transitions under its name.
Node* loggingNode(const std::string& name, std::vector<std::string>& log) {
    Node* n = Node::create();
    n->setName(name);
    // name is copied because the callbacks outlive this call. log is held by reference, so it has
    // to last as long as the node can still enter or exit.
    n->setOnEnterCallback([&log, name] { log.push_back("enter " + name); });
    n->setOnExitCallback([&log, name] { log.push_back("exit " + name); });
    return n;
}

} // namespace

class NodeTest : public EngineFixture {
protected:
    // Outlives the test body: exit callbacks also fire when the fixture tears the scene down.
    std::vector<std::string> log;
};

TEST_F(NodeTest, EnterExitOrderAndCountsAcrossTransitions) {
    Node* a = loggingNode("a", log);
    Node* b = loggingNode("b", log);
    Node* c = loggingNode("c", log);
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(log.empty()) << "a subtree that is not running defers its enter";
    scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c"}));
    EXPECT_TRUE(c->isRunning());
    log.clear();
    // Removal drops the parent's reference; this one keeps the subtree alive until it is added
    // again.
    a->retain();
    a->removeFromParentAndCleanup(false);
    // Exit runs from parent to child like enter, not in reverse. Only a was removed, but its
    // descendants stop with it.
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b", "exit c"}));
    EXPECT_FALSE(c->isRunning());
    log.clear();
    scene->addChild(a);
    // The scene holds a again by now, so the extra reference can go.
    a->release();
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c"}));
    // A second enter of a running node does nothing.
    log.clear();
    a->onEnter();
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeTest, ChildAddedInsideEnterCallbackEntersExactlyOnce) {
    Node* layer = loggingNode("layer", log);
    Node* section = loggingNode("section", log);
    // Replaces the logging callback, so it has to write its own entry. section joins while layer
    // is still entering, so both addChild and layer's pass over its children could enter it; the
    // log must show only one of them.
    layer->setOnEnterCallback([this, layer, section] {
        log.push_back("enter layer");
        if (!section->getParent()) layer->addChild(section);
    });
    // section has no parent until the callback runs, so the test holds it meanwhile.
    section->retain();
    scene->addChild(layer);
    EXPECT_EQ(log, (std::vector<std::string>{"enter layer", "enter section"}));
    section->release();
}

TEST_F(NodeTest, RemovingSiblingsInsideExitCallbackIsSafe) {
    Node* root = loggingNode("root", log);
    Node* first = loggingNode("first", log);
    Node* second = loggingNode("second", log);
    root->addChild(first);
    root->addChild(second);
    scene->addChild(root);
    // first comes before second among root's children, so second is removed while root is still
    // passing its exit on to them. The callback is set after root has entered, and the log is
    // cleared next, so only the exit is recorded.
    first->setOnExitCallback([this, root, second] {
        log.push_back("exit first");
        root->removeChild(second, true);
    });
    log.clear();
    scene->removeChild(root);
    // second left during first's exit and exits exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "exit second"), 1);
    // No step has run since root was created, so the reference left by create() still keeps it
    // alive after the scene has let it go.
    EXPECT_EQ(root->getReferenceCount() > 0, true);
}

TEST_F(NodeTest, SchedulesOnNodeThatIsNotRunningStartPaused) {
    Node* n = Node::create();
    // n has no parent during the first steps, so the test keeps it alive itself.
    n->retain();
    int calls = 0;
    n->schedule([&calls](float) { ++calls; }, "tick");
    step(3);
    EXPECT_EQ(calls, 0);
    scene->addChild(n);
    step(3);
    // Three ticks, not six: the steps before n entered are not made up later.
    EXPECT_EQ(calls, 3);
    n->onExit(); // a world pause: the node stays in the tree
    step(3);
    // onExit pauses the timer without removing it, so the count stands still until onEnter, and
    // the next step brings it to 4.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getParent(), scene);
    n->onEnter();
    step(1);
    EXPECT_EQ(calls, 4);
    n->release();
}

TEST_F(NodeTest, ChildrenOrderByZThenArrivalAndRegexLookup) {
    Node* parent = Node::create();
    const char* names[] = {"movePos_2", "phySize1", "movePos_10", "phySize12", "other"};
    int zs[] = {1, 0, -1, 0, 1};
    for (int i = 0; i < 5; ++i) {
        Node* n = Node::create();
        n->setName(names[i]);
        parent->addChild(n, zs[i]);
    }
    std::vector<std::string> order;
    for (Node* c : parent->getChildren())
        order.push_back(c->getName());
    // The z order comes first: -1 for movePos_10, then 0, then 1. Equal z keeps the order of
    // adding, so phySize1 precedes phySize12 and movePos_2 precedes other.
    EXPECT_EQ(order, (std::vector<std::string>{"movePos_10", "phySize1", "phySize12", "movePos_2", "other"}));
    auto sizes = parent->getChildrenMatching("phySize\\d");
    ASSERT_EQ(sizes.size(), 1u) << "full match: phySize12 does not match phySize\\d";
    EXPECT_EQ(sizes[0]->getName(), "phySize1");
    EXPECT_EQ(parent->getChildrenMatching("movePos_([[:digit:]]+)").size(), 2u);
    // A pattern that is not a valid regular expression gives an empty result instead of an
    // exception.
    EXPECT_TRUE(parent->getChildrenMatching("([unclosed").empty());
    // Reordering moves a child behind its new equals.
    parent->reorderChild(parent->getChildByName("movePos_10"), 1);
    // movePos_10 goes from z -1 to 1, where movePos_2 and other already are, and lands behind both
    // as if it had just been added.
    EXPECT_EQ(parent->getChildren().back()->getName(), "movePos_10");
}

TEST_F(NodeTest, SpaceConversionsFromOriginAndFromAnchor) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setRotation(90); // clockwise
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    parent->addChild(child);
    scene->addChild(parent);
    // The child's anchor sits 10 units along the parent's x axis, which points down after a
    // clockwise quarter turn.
    Vec2 anchorWorld = child->convertToWorldSpaceAR(Vec2::ZERO);
    // The clockwise quarter turn takes (x, y) to (y, -x), so the child's position (10, 0) becomes
    // (0, -10), and the parent's (100, 50) makes that (100, 40).
    EXPECT_NEAR(anchorWorld.x, 100, 1e-4);
    EXPECT_NEAR(anchorWorld.y, 40, 1e-4);
    Vec2 originWorld = child->convertToWorldSpace(Vec2::ZERO);
    // The origin is the corner at (-10, -5) from the anchor, half of 20 x 10. The turn makes that
    // (-5, 10), so the corner lies at (95, 50).
    EXPECT_NEAR(originWorld.x, 100 - 5, 1e-4);
    EXPECT_NEAR(originWorld.y, 40 + 10, 1e-4);
    // The AR forms measure from the anchor and the plain forms from the corner, so each point
    // comes back as zero only through its own pair.
    Vec2 back = child->convertToNodeSpaceAR(anchorWorld);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_NEAR(child->convertToNodeSpace(originWorld).x, 0, 1e-4);
    // Mirroring with a negative x scale.
    child->setScaleX(-1);
    Rect bb = child->getBoundingBox();
    // The mirrored corners swap sides, but the box still has a positive width. It is flipped about
    // the anchor at x = 10, so it stays on 0..20 with its middle at 10.
    EXPECT_NEAR(bb.size.width, 20, 1e-4);
    EXPECT_NEAR(bb.getMidX(), 10, 1e-4);
}

TEST_F(NodeTest, OpacityCascadesOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "plain nodes do not cascade";
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeOpacityEnabled(false);
    // Cascading changes only the displayed value. The child's own 128 was kept and shows again
    // once the parent stops passing its opacity down.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, CameraMaskAppliesRecursivelyOnRequest) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCameraMask(32, false);
    // The false keeps the change to the parent, so the child still has the default mask 1. Without
    // that argument the call below reaches the child too.
    EXPECT_EQ(child->getCameraMask(), 1u);
    parent->setCameraMask(4);
    EXPECT_EQ(child->getCameraMask(), 4u);
}

TEST_F(NodeTest, WhatIsAddedToAPausedNodeStartsPaused) {
    Node* n = Node::create();
    scene->addChild(n);
    // n is running and in the tree here, so this pause differs from the case of a node that has
    // not entered yet.
    n->pause();
    int calls = 0;
    n->schedule([&calls](float) { ++calls; }, "tick");
    step(2);
    EXPECT_EQ(calls, 0) << "a schedule made on a paused running node waits for resume";
    n->resume();
    step(2);
    // Two ticks, not four: the steps spent paused are lost.
    EXPECT_EQ(calls, 2);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsTimersStandingUntilTheNodeReturns) {
    // A section that leaves the band around the view and comes back: its block's timer stands
    // still meanwhile. With cleanup the timer is gone for good.
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        Node* section = Node::create();
        Node* block = Node::create();
        section->addChild(block);
        scene->addChild(section);
        int calls = 0;
        // The timer sits on the child while the section is what leaves, so pausing or cleaning up
        // has to reach down the subtree.
        block->schedule([&calls](float) { ++calls; }, "blink");
        step(2);
        section->retain();
        section->removeFromParentAndCleanup(cleanup);
        step(5);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(block->isScheduled("blink"), !cleanup);
        scene->addChild(section);
        section->release();
        step(3);
        // Two ticks before leaving and three after the return make 5; the five steps spent away
        // add none. After a cleanup the count stays at 2.
        EXPECT_EQ(calls, cleanup ? 2 : 5);
        // Takes the section out before calls, which the timer writes to, goes out of scope.
        section->removeFromParent();
    }
}
