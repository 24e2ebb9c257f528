/*
 * Checks the order in which the event dispatcher calls its listeners, which of them get the later
 * phases of a touch, and how changes to nodes, cameras or listeners take effect. The touch
 * listeners append to one shared vector, seen, so a single comparison fixes both who was called
 * and in which order. Tests send a contact, compare, clear seen, change something and send again.
 * Keyboard and custom events go through the same dispatcher but record into locals of their tests.
 */
#include "engine/base/EventDispatcher.h"

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/scene/Camera.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;
using testsupport::EngineFixture;

// gtest builds a new fixture object for each test, so seen starts empty and no entries carry over.
// The director and the scene come from EngineFixture.
class EventDispatcherTest : public EngineFixture {
protected:
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // claim is what onTouchBegan returns: without a claim no "ended" entry follows for that
    // listener. swallow stops the touch from reaching listeners further down, but only together
    // with a claim. The name is captured by value because the callbacks run long after this call
    // has returned.
    EventListenerTouchOneByOne* touchListener(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            seen.push_back(name + " began");
            return claim;
        };
        l->onTouchEnded = [this, name](Touch*, Event*) { seen.push_back(name + " ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Both events carry the same Touch object, which ties the end to the claim made at the
    // beginning. The events live on the stack, so dispatching must be finished with them when
    // dispatchEvent returns.
    void tap() {
        Touch* t = Touch::create(0, Vec2(10, 10));
        EventTouch down(EventTouch::EventCode::BEGAN, {t});
        dispatcher()->dispatchEvent(&down);
        EventTouch up(EventTouch::EventCode::ENDED, {t});
        dispatcher()->dispatchEvent(&up);
    }
    // The flag may combine several bits, as USER1 | USER2 does in the hidden-camera test. Callers
    // keep the returned pointer to change depth, flag or visibility later and to compare it with
    // what a probe saw.
    Camera* addCamera(unsigned int flag, int depth) {
        Camera* cam = Camera::createOrthographic(648, 1080, 1, 2000);
        cam->setCameraFlag(flag);
        cam->setDepth(depth);
        scene->addChild(cam);
        return cam;
    }
    /** A listener on node that keeps the camera of each touch it sees in *out. */
    void probeCamera(Node* node, const Camera** out) {
        // The callback writes through the captured pointer on each touch, so the caller's variable
        // must outlive the dispatches and holds the camera of the latest one.
        auto* probe = EventListenerTouchOneByOne::create();
        probe->onTouchBegan = [out](Touch*, Event*) {
            *out = EventDispatcher::getDispatchCamera();
            // Refusing the touch keeps the probe from altering which other listeners see it.
            return false;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(probe, node);
    }
    std::vector<std::string> seen;
};

TEST_F(EventDispatcherTest, SceneGraphPriorityGoesTopMostFirst) {
    Node* back = Node::create();
    Node* front = Node::create();
    Node* frontChild = Node::create();
    Node* behindParent = Node::create();
    scene->addChild(back, 1);
    scene->addChild(front, 2);
    front->addChild(frontChild, 0);
    front->addChild(behindParent, -1); // drawn before front itself
    // No listener claims or swallows, so one tap reaches all four and seen shows the complete
    // order.
    touchListener(back, "back", false, false);
    touchListener(front, "front", false, false);
    touchListener(frontChild, "frontChild", false, false);
    touchListener(behindParent, "behind", false, false);
    tap();
    // Drawing runs back (z 1), then front's subtree (z 2): behindParent at -1, front itself,
    // frontChild at 0. Touches are offered in exactly the reverse of that.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"frontChild began", "front began", "behind began", "back began"}));
}

TEST_F(EventDispatcherTest, SceneGraphOrderFollowsTheTreeBetweenDispatches) {
    Node* left = Node::create();
    Node* right = Node::create();
    Node* deep = Node::create();
    scene->addChild(left, 1);
    scene->addChild(right, 1); // equal z: the later arrival is drawn later, so it is hit first
    right->addChild(deep, -2);
    touchListener(left, "left", false, false);
    touchListener(right, "right", false, false);
    touchListener(deep, "deep", false, false);
    tap();
    // The subtree of right is drawn as deep (-2), then right, and all of it after left. Reversed,
    // that gives right, deep, left.
    EXPECT_EQ(seen, (std::vector<std::string>{"right began", "deep began", "left began"}));
    // Siblings arriving in between, a reorder, and a node moved under another parent.
    for (int i = 0; i < 50; ++i)
        scene->addChild(Node::create(), i % 3 - 1);
    // The 50 new siblings have z -1 to 1 and no listeners, so they can disturb the sorting but add
    // no entries. At z 3, left is now drawn after right, which stays at 1.
    left->setLocalZOrder(3);
    // The listener on deep is not added again after this move; the expected order below relies on
    // it surviving the change of parent.
    deep->removeFromParentAndCleanup(false);
    left->addChild(deep, 4);
    seen.clear();
    tap();
    // Drawing now runs right (1), left (3), then deep as a child of left with z 4. An order kept
    // from the first tap would still begin with right.
    EXPECT_EQ(seen, (std::vector<std::string>{"deep began", "left began", "right began"}));
}

TEST_F(EventDispatcherTest, ClaimingAndSwallowing) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    scene->addChild(c, 3);
    touchListener(c, "c", true, false); // claims, lets through
    touchListener(b, "b", true, true);  // claims and swallows
    touchListener(a, "a", true, false);
    tap();
    // c is on top and claims without swallowing, so b is asked too. b swallows, so a never hears
    // of the touch although it would have claimed it. The end goes to the two claimers, in the
    // order in which they claimed.
    EXPECT_EQ(seen, (std::vector<std::string>{"c began", "b began", "c ended", "b ended"}));
}

TEST_F(EventDispatcherTest, ListenersPauseWithTheirNodeAndAddRemoveDuringDispatchIsSafe) {
    Node* n = Node::create();
    // Keeps n alive while it has no parent; the release() at the end of the test balances it.
    n->retain();
    touchListener(n, "early", true, false);
    tap();
    EXPECT_TRUE(seen.empty()) << "a listener of a node that is not running is paused";
    scene->addChild(n);
    tap();
    // The listener claims, so one tap leaves two entries, the beginning and the end.
    EXPECT_EQ(seen.size(), 2u);
    // onExit() is called directly, so n stays in the scene tree and only its running state
    // changes. onEnter() below undoes it.
    n->onExit();
    seen.clear();
    tap();
    EXPECT_TRUE(seen.empty());
    n->onEnter();

    // A keyboard listener that removes another and adds a third while the key is dispatched.
    std::vector<std::string> keys;
    auto* second = EventListenerKeyboard::create();
    second->onKeyPressed = [&keys](EventKeyboard::KeyCode, Event*) { keys.push_back("second"); };
    auto* first = EventListenerKeyboard::create();
    first->onKeyPressed = [&, second](EventKeyboard::KeyCode code, Event*) {
        keys.push_back("first " + std::to_string(static_cast<int>(code)));
        // first has priority -1 and second has 1, so the removal comes before second has had its
        // turn, and second must be skipped in this same dispatch.
        dispatcher()->removeEventListener(second);
        auto* third = EventListenerKeyboard::create();
        third->onKeyPressed = [&keys](EventKeyboard::KeyCode, Event*) { keys.push_back("third"); };
        // third has priority 5, behind the listener now running, yet it must wait for the next
        // dispatch instead of joining this one.
        dispatcher()->addEventListenerWithFixedPriority(third, 5);
    };
    dispatcher()->addEventListenerWithFixedPriority(first, -1);
    dispatcher()->addEventListenerWithFixedPriority(second, 1);
    EventKeyboard space(EventKeyboard::KeyCode::KEY_SPACE, true);
    dispatcher()->dispatchEvent(&space);
    EXPECT_EQ(keys, (std::vector<std::string>{"first 59"}));
    // If first stayed registered, the next key would run it again and add yet another third.
    dispatcher()->removeEventListener(first);
    keys.clear();
    dispatcher()->dispatchEvent(&space);
    EXPECT_EQ(keys, (std::vector<std::string>{"third"}));

    // Removing a node's listeners recursively.
    Node* kid = Node::create();
    n->addChild(kid);
    touchListener(kid, "kid", true, false);
    // The flag true extends the removal to the children, so both "early" on n and "kid" go. n is
    // running again here, so the silence below comes from the removal and not from a pause.
    dispatcher()->removeEventListenersForTarget(n, true);
    seen.clear();
    tap();
    EXPECT_TRUE(seen.empty());
    n->release();
}

TEST_F(EventDispatcherTest, TouchesReportTheCameraThatDrawsTheNode) {
    Camera* ui = Camera::createOrthographic(648, 1080, 1, 2000);
    ui->setCameraFlag(Camera::USER5); // 32
    ui->setDepth(1);
    ui->setPosition3D(Vec3(324, 540, 1000));
    scene->addChild(ui);
    Node* world = Node::create();
    scene->addChild(world, 0);
    Node* button = Node::create();
    world->addChild(button, 10);
    // The mask has the single bit of the ui camera's flag, so ui draws the button while its parent
    // world keeps its default mask.
    button->setCameraMask(32);
    const Camera* seenCamera = nullptr;
    // This listener claims but does not ask to swallow, so world's listener still gets the touch.
    // It records into seenCamera and adds nothing to seen.
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&seenCamera](Touch*, Event*) {
        seenCamera = EventDispatcher::getDispatchCamera();
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, button);
    touchListener(world, "world", false, false);
    tap();
    EXPECT_EQ(seenCamera, ui);
    // The node drawn by the later camera (depth 1) comes first although the world is its parent.
    EXPECT_EQ(seen.front(), "world began");
}

TEST_F(EventDispatcherTest, CustomEventsCarryUserData) {
    int value = 0;
    int payload = 42;
    dispatcher()->addCustomEventListener(
        "game_event", [&value](EventCustom* e) { value = *static_cast<int*>(e->getUserData()); });
    // Only the address of payload travels with the event. The cast in the callback is valid
    // because an int* is passed here, and payload outlives the call.
    dispatcher()->dispatchCustomEvent("game_event", &payload);
    EXPECT_EQ(value, 42);
    dispatcher()->removeCustomEventListeners("game_event");
    // With a new payload, a listener that was still registered would change value to 7; the
    // unchanged 42 shows that it is gone.
    payload = 7;
    dispatcher()->dispatchCustomEvent("game_event", &payload);
    EXPECT_EQ(value, 42);
}

TEST_F(EventDispatcherTest, AClaimLeftOpenByAPauseDoesNotCaptureTheNextTouch) {
    // The front listener claims a touch and swallows it, then its node pauses before the touch
    // ends, so it never sees the end. The next contact (the host may hand out the same Touch
    // object, or a new one at the same address) must start afresh: moves and the end go to
    // the listener that claimed the new contact.
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back, 1);
    scene->addChild(front, 2);
    bool frontClaims = true;
    auto* f = EventListenerTouchOneByOne::create();
    f->setSwallowTouches(true);
    // frontClaims is captured by reference, so the test can turn the same registered listener from
    // claiming to refusing between contacts.
    f->onTouchBegan = [&](Touch*, Event*) {
        seen.push_back("front began");
        return frontClaims;
    };
    f->onTouchMoved = [this](Touch*, Event*) { seen.push_back("front moved"); };
    f->onTouchEnded = [this](Touch*, Event*) { seen.push_back("front ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(f, front);
    auto* b = EventListenerTouchOneByOne::create();
    b->setSwallowTouches(true);
    b->onTouchBegan = [this](Touch*, Event*) {
        seen.push_back("back began");
        return true;
    };
    b->onTouchMoved = [this](Touch*, Event*) { seen.push_back("back moved"); };
    b->onTouchEnded = [this](Touch*, Event*) { seen.push_back("back ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(b, back);

    Touch* t = Touch::create(0, Vec2(10, 10));
    // Each call wraps the same Touch in a new event, so the second contact has the same address as
    // the first and a leftover claim could match it.
    auto send = [&](EventTouch::EventCode code) {
        EventTouch ev(code, {t});
        dispatcher()->dispatchEvent(&ev);
    };
    send(EventTouch::EventCode::BEGAN);
    front->onExit(); // a pause while the finger is down: the end is not delivered
    send(EventTouch::EventCode::ENDED);
    // front must be running again before the next contact; otherwise it would stay silent for
    // being paused, and the test would say nothing about the old claim.
    front->onEnter();
    EXPECT_EQ(seen, (std::vector<std::string>{"front began"}));

    seen.clear();
    frontClaims = false;
    send(EventTouch::EventCode::BEGAN);
    send(EventTouch::EventCode::MOVED);
    send(EventTouch::EventCode::ENDED);
    // front is asked again but refuses, so its swallow setting has no effect and back claims the
    // contact. A stale claim would show up as "front moved" or "front ended".
    EXPECT_EQ(seen, (std::vector<std::string>{"front began", "back began", "back moved", "back ended"}));
}

TEST_F(EventDispatcherTest, CameraDepthAndFlagChangesReorderTouches) {
    Camera* low = addCamera(Camera::USER1, 1);
    addCamera(Camera::USER2, 2);
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->setCameraMask(Camera::USER1);
    b->setCameraMask(Camera::USER2);
    touchListener(a, "a", false, false);
    touchListener(b, "b", false, false);
    tap();
    EXPECT_EQ(seen, (std::vector<std::string>{"b began", "a began"})) << "the later camera's node first";

    seen.clear();
    low->setDepth(3); // a's camera now draws last
    tap();
    // Tree order alone would still put b first, as the later sibling, so this result can only come
    // from the new camera depth.
    EXPECT_EQ(seen, (std::vector<std::string>{"a began", "b began"}));

    seen.clear();
    // a's mask, USER1, now matches neither of the two added cameras, while b is drawn at depth 2
    // and again at depth 3.
    low->setCameraFlag(Camera::USER2); // now b is drawn by both, last by the depth-3 camera
    const Camera* cameraOfB = nullptr;
    probeCamera(b, &cameraOfB);
    tap();
    EXPECT_EQ(cameraOfB, low);
}

TEST_F(EventDispatcherTest, AHiddenCameraPlacesNoNodeInTheTouchOrder) {
    // Two cameras draw b; the later one is hidden, so b is placed by the earlier camera's
    // draw, below a, and its touches report the camera that really draws it.
    Camera* low = addCamera(Camera::USER1 | Camera::USER2, 1);
    Camera* high = addCamera(Camera::USER2, 2);
    Node* b = Node::create();
    Node* a = Node::create();
    // b is added before a, so within a single camera's draw a lies above b. Only the second draw
    // by high, at depth 2, lifts b over a.
    scene->addChild(b);
    scene->addChild(a);
    b->setCameraMask(Camera::USER2);
    a->setCameraMask(Camera::USER1);
    touchListener(a, "a", false, false);
    touchListener(b, "b", false, false);
    const Camera* cameraOfB = nullptr;
    probeCamera(b, &cameraOfB);
    tap();
    EXPECT_EQ(seen, (std::vector<std::string>{"b began", "a began"}));
    EXPECT_EQ(cameraOfB, high);

    seen.clear();
    high->setVisible(false); // no tree change: only the camera's visibility
    tap();
    // With high hidden, only low's draw counts: b, then a on top. Both the order and the reported
    // camera must switch although no node has moved.
    EXPECT_EQ(seen, (std::vector<std::string>{"a began", "b began"}));
    EXPECT_EQ(cameraOfB, low);

    seen.clear();
    high->setVisible(true);
    tap();
    EXPECT_EQ(seen, (std::vector<std::string>{"b began", "a began"}));
    EXPECT_EQ(cameraOfB, high);
}

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainDuringADispatchStaysRegistered) {
    int calls = 0;
    auto* again = EventListenerKeyboard::create();
    again->onKeyPressed = [&calls](EventKeyboard::KeyCode, Event*) { ++calls; };
    auto* toggler = EventListenerKeyboard::create();
    toggler->onKeyPressed = [&, again](EventKeyboard::KeyCode, Event*) {
        if (calls > 0) return;
        // toggler runs first, at -1 against 1, so the listener is taken out and put back, now at
        // priority 2, before its turn in the running dispatch.
        dispatcher()->removeEventListener(again);
        dispatcher()->addEventListenerWithFixedPriority(again, 2);
    };
    dispatcher()->addEventListenerWithFixedPriority(toggler, -1);
    dispatcher()->addEventListenerWithFixedPriority(again, 1);
    // Read after registration, so the count already includes what the dispatcher holds. A
    // reference leaked or dropped by the remove and add would make the later count differ.
    const unsigned int refs = again->getReferenceCount();
    EventKeyboard key(EventKeyboard::KeyCode::KEY_SPACE, true);
    dispatcher()->dispatchEvent(&key);
    EXPECT_TRUE(again->isRegistered());
    EXPECT_EQ(again->getReferenceCount(), refs) << "one reference for one registration";
    // Zero lets toggler pass its guard, so the second key removes and adds the listener once more.
    // It must still be called exactly once.
    calls = 0;
    EventKeyboard next(EventKeyboard::KeyCode::KEY_SPACE, true);
    dispatcher()->dispatchEvent(&next);
    EXPECT_EQ(calls, 1);
}
