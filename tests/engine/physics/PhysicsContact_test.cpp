// Contacts as the listeners see them: begin/separate pairing, refused begins, the normal and the
// order of A and B, and world changes made from inside callbacks.
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"

#include "PhysicsTestFixture.h"

#include <cmath>

using namespace physicstest;
using vexa::Node;
using vexa::PhysicsBody;
using vexa::PhysicsContact;
using vexa::Size;

namespace {

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, MovedBodyMeetsAStillOneOnceAndSeparatesOnce) {
    struct Case {
        const char* name;
        bool moverStatic; // a rock moved by an action, or the player (dynamic, gravity off)
        bool sensor;
    };
    const Case cases[] = {
        {"gravity-off dynamic body meets a static sensor", false, true},
        {"static body moved by an action meets a gravity-off dynamic body", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->removeAllChildren();
        seen.clear();
        PhysicsBody* still = staticBox(50, 50, 7);
        still->getFirstShape()->setSensor(c.sensor);
        if (c.moverStatic) {
            still->setDynamic(true);
            still->setGravityEnable(false);
        }
        place(still, Vec2(100, 0));
        PhysicsBody* mover = fallingBox(20, 20, 1);
        if (c.moverStatic)
            mover->setDynamic(false);
        else
            mover->setGravityEnable(false);
        Node* moverNode = place(mover, Vec2(0, 0));
        moverNode->runAction(StepMove::create(Vec2(5, 0)));
        recordPreSolve = true;

        frames(60);

        EXPECT_EQ(count(Code::BEGIN), 1);
        EXPECT_EQ(count(Code::SEPARATE), 1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().code, Code::BEGIN);
        EXPECT_EQ(seen.back().code, Code::SEPARATE);
        EXPECT_FALSE(seen.back().removal);
        // The mover overlaps the other from x = 65 (frame 13 of its motion) to x = 135.
        int pre = count(Code::PRESOLVE);
        EXPECT_GE(pre, 12);
        EXPECT_LE(pre, 16);
        // A body that follows its node never moves it: the action alone placed it.
        EXPECT_FLOAT_EQ(moverNode->getPositionY(), 0.0f);
        EXPECT_FLOAT_EQ(moverNode->getPositionX(), 300.0f);
        EXPECT_EQ(still->getNode()->getPosition(), Vec2(100, 0));
    }
}

TEST_F(ContactTest, GravitySwitchKeepsContactsAndStaticSwitchRestartsThem) {
    place(staticBox(200, 20, 2), Vec2(0, 0));
    PhysicsBody* box = fallingBox(20, 20, 1);
    place(box, Vec2(0, 21));
    frames(10);
    ASSERT_EQ(count(Code::BEGIN), 1);
    // The cabrite's jump: gravity off and on again while standing.
    box->setGravityEnable(false);
    frames(3);
    box->setGravityEnable(true);
    frames(3);
    EXPECT_EQ(count(Code::BEGIN), 1);
    EXPECT_EQ(count(Code::SEPARATE), 0);
    // Two static bodies never meet, so turning static ends the contact.
    box->setDynamic(false);
    EXPECT_EQ(count(Code::SEPARATE), 1);
    frames(3);
    EXPECT_EQ(count(Code::BEGIN), 1);
    box->setDynamic(true);
    frames(3);
    EXPECT_EQ(count(Code::BEGIN), 2);
}

TEST_F(ContactTest, RefusedBeginLetsShapesPassThroughAndStillSeparates) {
    struct Case {
        bool accept;
        bool restsOnPlatform;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.accept ? "begin accepts" : "begin refuses");
        root->removeAllChildren();
        seen.clear();
        onBegin = [&c](PhysicsContact&) { return c.accept; };
        place(staticBox(200, 20, 2), Vec2(0, 0));
        Node* box = place(fallingBox(20, 20, 1), Vec2(0, 40));
        frames(45);
        if (c.restsOnPlatform) {
            EXPECT_NEAR(box->getPositionY(), 20.0f, 1.0f);
            EXPECT_EQ(count(Code::SEPARATE), 0);
        } else {
            EXPECT_LT(box->getPositionY(), -30.0f);
            EXPECT_EQ(count(Code::SEPARATE), 1);
        }
        EXPECT_EQ(count(Code::BEGIN), 1);
    }
}

TEST_F(ContactTest, NormalPointsFromShapeAToShapeBInEitherCreationOrder) {
    for (bool lowerFirst : {true, false}) {
        SCOPED_TRACE(lowerFirst ? "platform created first" : "falling box created first");
        root->removeAllChildren();
        seen.clear();
        recordPreSolve = true;
        PhysicsBody* lower = nullptr;
        PhysicsBody* upper = nullptr;
        if (lowerFirst) {
            lower = staticBox(200, 20, 2);
            upper = fallingBox(20, 20, 1);
        } else {
            upper = fallingBox(20, 20, 1);
            lower = staticBox(200, 20, 2);
        }
        place(lower, Vec2(0, 0));
        place(upper, Vec2(0, 25));
        frames(20);
        ASSERT_GE(seen.size(), 2u);
        for (const Seen& s : seen) {
            // A is the shape created first, whatever order Chipmunk uses inside.
            EXPECT_EQ(s.tagA, lowerFirst ? 2 : 1);
            float expectedY = lowerFirst ? 1.0f : -1.0f; // from A toward B
            EXPECT_NEAR(s.normal.y, expectedY, 1e-4f);
            EXPECT_NEAR(s.normal.x, 0.0f, 1e-4f);
        }
    }
}

TEST_F(ContactTest, RemovingABodyFromItsOwnBeginIsSafeAndSeparates) {
    int ownerDeaths = 0;
    Owner* owner = Owner::make(&ownerDeaths);
    PhysicsBody* coin = staticBox(30, 30, 5);
    coin->setUserData(owner);
    Node* coinNode = place(coin, Vec2(60, 0));
    Node* mover = place(fallingBox(20, 20, 1), Vec2(0, 0));
    mover->getPhysicsBody()->setGravityEnable(false);
    mover->runAction(StepMove::create(Vec2(5, 0)));

    bool ownerAliveInSeparate = false;
    bool bodyStillAnswered = false;
    onBegin = [&](PhysicsContact& c) {
        EXPECT_TRUE(world->isLocked());
        // The coin takes itself out of the world and lets its owner go, from its own begin.
        coin->setEnabled(false);
        coinNode->removeFromParent();
        owner->release();
        EXPECT_EQ(ownerDeaths, 0); // retained by the world until the step is over
        return c.getShapeA() != nullptr;
    };
    onSeparate = [&](PhysicsContact& c) {
        ownerAliveInSeparate = ownerDeaths == 0;
        PhysicsBody* b = c.getShapeA()->getTag() == 5 ? c.getBodyA() : c.getBodyB();
        bodyStillAnswered = b != nullptr && b->getUserData() == owner;
    };
    frames(30);

    EXPECT_EQ(count(Code::BEGIN), 1);
    ASSERT_EQ(count(Code::SEPARATE), 1);
    EXPECT_TRUE(seen.back().removal);
    EXPECT_TRUE(ownerAliveInSeparate);
    EXPECT_TRUE(bodyStillAnswered);
    EXPECT_EQ(ownerDeaths, 1);
}

TEST_F(ContactTest, SeparateFiresWhenABodyLeavesButNotAcrossAWorldPause) {
    enum class Leave { DISABLE_BODY, REMOVE_NODE, DETACH_SECTION, DISABLE_INSIDE_CALLBACK };
    // Refused: a begin that returned false (the slideway's) hears the separate all the same.
    for (bool refused : {false, true})
        for (Leave how : {Leave::DISABLE_BODY, Leave::REMOVE_NODE, Leave::DETACH_SECTION,
                          Leave::DISABLE_INSIDE_CALLBACK}) {
            if (refused && how == Leave::DISABLE_INSIDE_CALLBACK)
                continue; // an ignored pair has no pre-solve
            SCOPED_TRACE(static_cast<int>(how) + (refused ? 10 : 0));
            recordPreSolve = false;
            root->removeAllChildren();
            seen.clear();
            onBegin = [refused](PhysicsContact&) { return !refused; };
            Node* section = Node::create();
            root->addChild(section);
            PhysicsBody* platform = staticBox(200, 20, 2);
            Node* platformNode = place(platform, Vec2(0, 0), section);
            // Refused, the box would fall through: it hangs in the platform with gravity off.
            PhysicsBody* box = fallingBox(20, 20, 1);
            box->setGravityEnable(!refused);
            place(box, Vec2(0, refused ? 12.0f : 22.0f));
            frames(10);
            ASSERT_EQ(count(Code::BEGIN), 1);
            ASSERT_EQ(count(Code::SEPARATE), 0);
            switch (how) {
            case Leave::DISABLE_BODY:
                platform->setEnabled(false);
                EXPECT_EQ(count(Code::SEPARATE), 1); // at once: the world was not stepping
                break;
            case Leave::REMOVE_NODE:
                platformNode->removeFromParent();
                EXPECT_EQ(count(Code::SEPARATE), 1);
                break;
            case Leave::DETACH_SECTION:
                section->removeFromParent();
                EXPECT_EQ(count(Code::SEPARATE), 1);
                break;
            case Leave::DISABLE_INSIDE_CALLBACK: {
                recordPreSolve = true;
                listener->onContactPreSolve = [&](PhysicsContact& c, vexa::PhysicsContactPreSolve&) {
                    platform->setEnabled(false);
                    EXPECT_TRUE(platform->getShapes().size() == 1u && !platform->isEnabled());
                    return c.getShapeA() != nullptr;
                };
                frames(1);
                EXPECT_EQ(count(Code::SEPARATE), 1); // right after the step
                break;
            }
            }
            EXPECT_TRUE(seen.back().removal);
            listener->onContactPreSolve = nullptr;
        }
    onBegin = nullptr;

    // The glow-worm: its begin disables its own body and refuses; separate follows the step.
    root->removeAllChildren();
    seen.clear();
    PhysicsBody* worm = staticBox(30, 30, 6);
    place(worm, Vec2(0, 0));
    onBegin = [worm](PhysicsContact&) {
        worm->setEnabled(false);
        return false;
    };
    PhysicsBody* player = fallingBox(20, 20, 1);
    player->setGravityEnable(false);
    place(player, Vec2(0, 10));
    frames(1);
    EXPECT_EQ(count(Code::BEGIN), 1);
    ASSERT_EQ(count(Code::SEPARATE), 1);
    EXPECT_TRUE(seen.back().removal);
    frames(5);
    EXPECT_EQ(count(Code::BEGIN), 1);
    onBegin = nullptr;

    // A world pause: no step, the root exits (its listener pauses), then everything resumes.
    root->removeAllChildren();
    seen.clear();
    place(staticBox(200, 20, 2), Vec2(0, 0));
    Node* box = place(fallingBox(20, 20, 1), Vec2(0, 22));
    frames(10);
    ASSERT_EQ(count(Code::BEGIN), 1);
    world->setAutoStep(false);
    root->onExit();
    float y = box->getPositionY();
    frames(20);
    EXPECT_FLOAT_EQ(box->getPositionY(), y);
    root->onEnter();
    world->setAutoStep(true);
    frames(20);
    EXPECT_EQ(count(Code::BEGIN), 1);
    EXPECT_EQ(count(Code::SEPARATE), 0);
    EXPECT_NEAR(box->getPositionY(), 20.0f, 1.0f);
}

TEST_F(ContactTest, ABodyTakenAwayDuringAWorldPauseStillSeparatesForWhoHeardItBegin) {
    // A second listener, paused before the contact began: it hears neither half.
    Node* quietNode = Node::create();
    root->addChild(quietNode);
    int quietSeparates = 0;
    auto* quiet = vexa::EventListenerPhysicsContact::create();
    quiet->onContactSeparate = [&quietSeparates](PhysicsContact&) { ++quietSeparates; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(quiet, quietNode);

    for (bool removeNode : {false, true}) {
        SCOPED_TRACE(removeNode ? "node removed" : "body disabled");
        quietNode->onExit(); // the root's return below lets it run again
        seen.clear();
        PhysicsBody* platform = staticBox(200, 20, 2);
        Node* platformNode = place(platform, Vec2(0, 0));
        Node* box = place(fallingBox(20, 20, 1), Vec2(0, 22));
        frames(10);
        ASSERT_EQ(count(Code::BEGIN), 1);
        world->setAutoStep(false);
        root->onExit(); // the world root pauses, and with it the listener
        if (removeNode)
            platformNode->removeFromParent();
        else
            platform->setEnabled(false);
        EXPECT_EQ(count(Code::SEPARATE), 1) << "the contact ends for the listener that heard it begin";
        frames(5);
        root->onEnter();
        world->setAutoStep(true);
        frames(5);
        EXPECT_EQ(count(Code::SEPARATE), 1);
        EXPECT_EQ(count(Code::BEGIN), 1);
        box->removeFromParent();
        if (!removeNode) platformNode->removeFromParent();
    }
    EXPECT_EQ(quietSeparates, 0);
}

TEST_F(ContactTest, WorldChangesFromCallbacksWaitForTheEndOfTheStep) {
    PhysicsBody* platform = staticBox(200, 20, 2);
    Node* platformNode = place(platform, Vec2(0, 0));
    PhysicsBody* faller = fallingBox(20, 20, 1);
    place(faller, Vec2(0, 22));
    vexa::PhysicsShape* extra = nullptr;
    bool sawExtraDuringStep = true;
    onBegin = [&](PhysicsContact&) {
        // Type change, a new shape and a removed shape, all asked in the middle of the step.
        faller->setGravityEnable(false);
        extra = platform->addShape(
            vexa::PhysicsShapeCircle::create(10, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, Vec2(300, 0)));
        extra->setTag(9);
        EXPECT_EQ(platform->getShapes().size(), 2u); // the request is visible at once
        auto found = world->getShapesInRect(vexa::Rect(290, -10, 20, 20));
        sawExtraDuringStep = !found.empty();
        return true;
    };
    frames(5);
    ASSERT_EQ(count(Code::BEGIN), 1);
    EXPECT_FALSE(sawExtraDuringStep);
    auto found = world->getShapesInRect(vexa::Rect(290, -10, 20, 20));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getTag(), 9);
    EXPECT_FALSE(faller->isSimulated());
    // The faller follows its node now: nothing moves it any more.
    float y = faller->getNode()->getPositionY();
    frames(10);
    EXPECT_FLOAT_EQ(faller->getNode()->getPositionY(), y);
    // Removing the platform's first shape from a separate callback chain stays consistent.
    platform->removeShapeByTag(2);
    EXPECT_EQ(platform->getShapes().size(), 1u);
    EXPECT_EQ(count(Code::SEPARATE), 1);
    EXPECT_EQ(platformNode->getPhysicsBody(), platform);
}

TEST_F(ContactTest, PolygonOutlineReplacedInPlaceKeepsTheContact) {
    const Vec2 square[4] = {{-20, -10}, {-20, 10}, {20, 10}, {20, -10}}; // clockwise on purpose
    PhysicsBody* boss = PhysicsBody::createPolygon(square, 4);
    boss->setDynamic(false);
    auto* arm = static_cast<vexa::PhysicsShapePolygon*>(boss->getFirstShape());
    arm->setTag(56);
    arm->setCategoryBitmask(4);
    place(boss, Vec2(0, 0));
    PhysicsBody* player = staticBox(10, 10, 1);
    player->setDynamic(true);
    player->setGravityEnable(false);
    place(player, Vec2(0, 0));

    for (int i = 0; i < 10; ++i) {
        // The arm swings a little every frame but keeps covering the player.
        const Vec2 moved[4] = {{-20.0f + i, -10}, {-20.0f + i, 10}, {20.0f + i, 10}, {20.0f + i, -10}};
        ASSERT_TRUE(arm->setPoints(moved, 4));
        frames(1);
    }
    EXPECT_EQ(count(Code::BEGIN), 1);
    EXPECT_EQ(count(Code::SEPARATE), 0);
    EXPECT_EQ(arm->getTag(), 56);
    EXPECT_EQ(arm->getCategoryBitmask(), 4u);
    EXPECT_EQ(boss->getShapes().size(), 1u);

    // Swinging away ends the contact; removing and adding a shape instead begins a new one.
    const Vec2 away[4] = {{100, -10}, {100, 10}, {140, 10}, {140, -10}};
    ASSERT_TRUE(arm->setPoints(away, 4));
    frames(1);
    EXPECT_EQ(count(Code::SEPARATE), 1);
    const Vec2 line[3] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(arm->setPoints(line, 3));
    EXPECT_FALSE(arm->setPoints(line, 2));

    boss->removeAllShapes();
    boss->addShape(vexa::PhysicsShapePolygon::create(square, 4));
    frames(1);
    EXPECT_EQ(count(Code::BEGIN), 2);
}

TEST_F(ContactTest, ShapeAddedToABodyInTheWorldTakesPart) {
    PhysicsBody* player = fallingBox(20, 20, 1);
    player->setGravityEnable(false);
    place(player, Vec2(0, 0));
    PhysicsBody* monster = staticBox(20, 20, 2);
    place(monster, Vec2(150, 0));
    frames(2);
    EXPECT_TRUE(seen.empty());
    // The all-purpose circle grows from the player while it is in the world.
    auto* circle = vexa::PhysicsShapeCircle::create(200, vexa::PhysicsMaterial(0.4f, 0, 0), Vec2(0, 35));
    circle->setTag(411);
    player->addShape(circle);
    frames(2);
    EXPECT_EQ(count(Code::BEGIN, 411, 2), 1);
    player->removeShapeByTag(411);
    EXPECT_EQ(count(Code::SEPARATE, 411, 2), 1);
    EXPECT_EQ(player->getShape(411), nullptr);
}

TEST_F(ContactTest, ListenerPausesWithItsNodeAndFixedPriorityHearsAll) {
    Node* quietNode = Node::create();
    root->addChild(quietNode);
    int quietHeard = 0, fixedHeard = 0;
    auto* quiet = vexa::EventListenerPhysicsContact::create();
    quiet->onContactBegin = [&quietHeard](PhysicsContact&) {
        ++quietHeard;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(quiet, quietNode);
    auto* fixed = vexa::EventListenerPhysicsContact::create();
    fixed->onContactSeparate = [&fixedHeard](PhysicsContact&) { ++fixedHeard; };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(fixed, 1);
    quietNode->onExit(); // paused with its node, while the world goes on stepping

    PhysicsBody* platform = staticBox(200, 20, 2);
    place(platform, Vec2(0, 0));
    place(fallingBox(20, 20, 1), Vec2(0, 22));
    frames(5);
    EXPECT_EQ(count(Code::BEGIN), 1);
    EXPECT_EQ(quietHeard, 0);
    platform->setEnabled(false);
    EXPECT_EQ(fixedHeard, 1);
}

} // namespace
