/*
 * Drives a "hero" armature through the real director, one fixed step per animation frame, and
 * compares the events, poses, boxes and looks it gives with values worked out from the hero file.
 * The recording callbacks append each event to one shared list together with its step number,
 * which the tests then count or compare in order. Tests that check step numbers call SetStart
 * before they play, since the fixture has already run a frame by then. Some tests replace the
 * callbacks with handlers that start another movement or remove the armature in the middle of an
 * update.
 */
#include "engine/anim/ArmatureFixture.h"

#include "engine/action/ActionAppearance.h"
#include "engine/anim/ArmatureFile.h"
#include "engine/anim/Bone.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;
using animtest::ArmatureFixture;

namespace {

// What the callbacks saw, with the frame (director frames since the test began) of each.
struct Seen {
    std::string what; // "start walk", "complete jump", "loop walk", "event step"
    // Counted from 1 at the last SetStart; it means little in tests that never call SetStart and
    // only count events.
    unsigned long long frame;
};

const char* typeName(MovementEventType t) {
    switch (t) {
    case MovementEventType::START:
        return "start";
    case MovementEventType::COMPLETE:
        return "complete";
    case MovementEventType::LOOP_COMPLETE:
        return "loop";
    }
    // Reached only by a value outside the three enumerators; it keeps the function returning a
    // printable string.
    return "?";
}

class ArmatureTest : public ArmatureFixture {
protected:
    void SetUp() override {
        ArmatureFixture::SetUp();
        hero = addHero();
        // A fatal failure here keeps the test body from running, so the tests can use hero without
        // checking it.
        ASSERT_TRUE(hero);
        record(hero);
    }

    // Installs both callbacks on the given armature. A test that sets its own handler afterwards
    // replaces only that one, and the other goes on recording. The callbacks capture the fixture
    // object, which outlives the armatures because TearDown destroys the director first.
    void record(Armature* a) {
        a->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType t, const std::string& m) {
                seen.push_back({std::string(typeName(t)) + " " + m, frame()});
            });
        a->getAnimation()->setFrameEventCallFunc(
            [this](Bone* bone, const std::string& e, int origin, int current) {
                // Gives for example "event step body 5/5": event, bone, then the origin and
                // current frame. The bone is null for an event that names none, so its name is
                // left out.
                seen.push_back({"event " + e + (bone ? " " + bone->getName() : std::string()) + " " +
                                    std::to_string(origin) + "/" + std::to_string(current),
                                frame()});
            });
    }

    // The number of the step in progress since SetStart (the first step is 1).
    unsigned long long frame() const { return director->getTotalFrames() - start + 1; }
    // The director's total still holds the number of finished frames while a callback runs, which
    // is why frame() adds 1: in the 6th step the total is start + 5, and the result is 6. Events
    // already recorded are kept.
    void SetStart() { start = director->getTotalFrames(); }

    // Matches the whole string, so a frame event is found only with its bone name and both frame
    // numbers.
    int count(const std::string& what) const {
        int n = 0;
        for (const Seen& s : seen)
            n += s.what == what;
        return n;
    }

    // Not an owning pointer: once added, the armature is kept alive by the scene. Tests that
    // remove it must clear this pointer or hold a reference of their own.
    Armature* hero = nullptr;
    std::vector<Seen> seen;
    unsigned long long start = 0;
};

TEST_F(ArmatureTest, AMovementThatDoesNotLoopCompletesOnceOnItsLastFrame) {
    SetStart();
    ASSERT_TRUE(hero->getAnimation()->play("jump"));
    EXPECT_TRUE(hero->getAnimation()->isPlaying());
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "jump");
    step(5);
    EXPECT_EQ(count("complete jump"), 0);
    step(1);
    ASSERT_EQ(count("complete jump"), 1);
    EXPECT_EQ(seen.back().frame, 6u); // 6 frames at 30 per second: the 6th step
    // Far more steps than the movement has frames, to show that the completion is not repeated and
    // that nothing restarts.
    step(20);
    EXPECT_EQ(count("complete jump"), 1);
    EXPECT_EQ(count("start jump"), 1);
    EXPECT_FALSE(hero->getAnimation()->isPlaying());
    EXPECT_TRUE(hero->getAnimation()->isComplete());
    // Completion clears the movement's name, unlike a pause, which keeps it.
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmatureTest, ALoopingMovementReportsEachLoopAndNeverCompletes) {
    SetStart();
    hero->getAnimation()->play("walk");
    // Ends between the loop ends at 30 and 40, so exactly three are expected.
    step(35);
    std::vector<unsigned long long> loops;
    for (const Seen& s : seen)
        if (s.what == "loop walk") loops.push_back(s.frame);
    EXPECT_EQ(loops, (std::vector<unsigned long long>{10, 20, 30}));
    EXPECT_EQ(count("complete walk"), 0);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "walk");
}

TEST_F(ArmatureTest, LoopFlagCanBeForced) {
    // The third argument overrides the file's flag: 0 plays once, 1 loops. Walk loops in the file,
    // yet its 10 frames end in a single completion within the 25 steps.
    hero->getAnimation()->play("walk", -1, 0); // once
    step(25);
    EXPECT_EQ(count("complete walk"), 1);
    EXPECT_EQ(count("loop walk"), 0);
    // Drops the events of walk; land, 4 frames long, then ends a loop at steps 4, 8 and 12.
    seen.clear();
    hero->getAnimation()->play("land", -1, 1); // looping
    step(12);
    EXPECT_EQ(count("loop land"), 3);
    EXPECT_EQ(count("complete land"), 0);
}

TEST_F(ArmatureTest, ASequenceReportsEachMovementUnderItsOwnName) {
    SetStart();
    // The unknown name is skipped and does not make the call fail.
    ASSERT_TRUE(hero->getAnimation()->playWithNames({"jump", "nope", "land"}, -1, false));
    step(20);
    std::vector<std::string> order;
    for (const Seen& s : seen)
        order.push_back(s.what + "@" + std::to_string(s.frame));
    // The next movement of a sequence starts in the same update that completes the one before, so
    // both events carry step 6, and land ends at 6 + 4 = 10.
    EXPECT_EQ(order, (std::vector<std::string>{"start jump@1", "complete jump@6", "start land@6",
                                               "complete land@10"}));
    EXPECT_FALSE(hero->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, ALoopingSequenceStartsOver) {
    hero->getAnimation()->playWithIndexes({2, 1}, -1, true); // land (4), jump (6)
    // One round takes 4 + 6 = 10 steps, so two rounds fit into 21, with one step over to show that
    // the restart adds no extra completion.
    step(21);
    EXPECT_EQ(count("complete land"), 2); // at 4 and 14
    EXPECT_EQ(count("complete jump"), 2); // at 10 and 20
}

TEST_F(ArmatureTest, FrameEventsFireAtTheirFrameOnEveryLoop) {
    SetStart();
    hero->getAnimation()->play("walk");
    step(26);
    std::vector<unsigned long long> at;
    // Both numbers restart with each loop: the event in step 15 is again at frame 5 of 5, not 15.
    for (const Seen& s : seen)
        if (s.what == "event step body 5/5") at.push_back(s.frame);
    EXPECT_EQ(at, (std::vector<unsigned long long>{5, 15, 25}));
}

TEST_F(ArmatureTest, TheBoneAtAKeyFrameHasTheKeyFramesValues) {
    hero->getAnimation()->play("walk");
    step(5);
    Bone* body = hero->getBone("body");
    ASSERT_TRUE(body);
    // An exact comparison is possible on a key frame, where nothing is interpolated; the positions
    // between keys below need a tolerance.
    EXPECT_EQ(body->getPosition(), Vec2(120, 60));
    EXPECT_EQ(body->getRotation(), 30.0f);
    EXPECT_EQ(body->getScaleX(), 2.0f);
    EXPECT_EQ(body->getScaleY(), 1.0f); // not keyed: the setup value
    EXPECT_EQ(body->getAnimatedOpacity(), 128);
    EXPECT_EQ(body->getDisplayNode()->getDisplayedOpacity(), 128);

    // The child bone's transform relative to the armature is the chain's product.
    Bone* arm = hero->getBone("arm");
    Mat4 expected = body->getNodeToParentTransform() * arm->getNodeToParentTransform();
    EXPECT_EQ(arm->getNodeToArmatureTransform(), expected);
    // The arm sits at (10, 0) in the body's space. The body's scaleX of 2 makes that 20, and its
    // rotation of 30 degrees, clockwise with y up, turns it to about (17.3, -10), which gives
    // (137.3, 50).
    EXPECT_TRUE(arm->getNodeToArmatureTransform()
                    .transformPoint(Vec2::ZERO)
                    .fuzzyEquals(Vec2(120.0f + 2.0f * 10.0f * std::cos(30.0f * 3.14159265f / 180.0f),
                                      60.0f - 2.0f * 10.0f * std::sin(30.0f * 3.14159265f / 180.0f)),
                                 1e-3f));

    step(2); // frame 7: 2/5 of the way back
    // From (120, 60) towards (100, 50), two fifths of the way: 120 - 8 = 112 and 60 - 4 = 56.
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(112, 56), 1e-3f));
    step(3); // frame 10 = frame 0 of the next loop
    EXPECT_EQ(body->getPosition(), Vec2(100, 50));
}

TEST_F(ArmatureTest, SwitchingTheDisplayChangesTheBonesBoundingBox) {
    Bone* body = hero->getBone("body");
    EXPECT_EQ(body->getDisplayCount(), 2);
    EXPECT_EQ(body->getDisplayIndex(), 0);
    EXPECT_EQ(body->getDisplayBoundingBox().size, Size(20, 10));
    EXPECT_TRUE(body->changeDisplayWithIndex(1));
    EXPECT_EQ(body->getDisplayBoundingBox().size, Size(40, 30));
    // With two entries the valid indexes are 0 and 1, plus -1 for showing nothing. A refused index
    // leaves the shown entry as it was.
    EXPECT_FALSE(body->changeDisplayWithIndex(2));
    EXPECT_FALSE(body->changeDisplayWithIndex(-2));
    EXPECT_EQ(body->getDisplayIndex(), 1);
    EXPECT_TRUE(body->changeDisplayWithIndex(-1));
    EXPECT_EQ(body->getDisplayNode(), nullptr);
    EXPECT_EQ(body->getDisplayBoundingBox(), Rect::ZERO);
}

TEST_F(ArmatureTest, DisplayKeyFramesSwitchOnlyWhenReached) {
    Bone* body = hero->getBone("body");
    body->changeDisplayWithIndex(1);
    hero->getAnimation()->play("jump"); // its frame 0 shows entry 0
    // The key at frame 0 is applied inside play, before any step.
    EXPECT_EQ(body->getDisplayIndex(), 0);
    body->changeDisplayWithIndex(1);
    step(2);
    EXPECT_EQ(body->getDisplayIndex(), 1) << "a choice made after the key frame stays";
    body->changeDisplayWithIndex(0);
    // The key at frame 3 overrides the choice made by hand just before.
    step(1); // frame 3
    EXPECT_EQ(body->getDisplayIndex(), 1);
    // Movements without display keys leave the entry alone.
    body->changeDisplayWithIndex(0);
    hero->getAnimation()->play("walk");
    step(12);
    EXPECT_EQ(body->getDisplayIndex(), 0);
}

TEST_F(ArmatureTest, ArmatureBoundingBoxCoversTheShownDisplaysInTheParentsSpace) {
    // body: red 20 x 10 centred on (100, 50); arm: blue 40 x 30 centred on (110, 50).
    Rect box = hero->getBoundingBox();
    // The body covers x 90 to 110 and y 45 to 55, the arm x 90 to 130 and y 35 to 65. The arm's
    // box contains the body's, so the union equals the arm's.
    EXPECT_EQ(box, Rect(90, 35, 40, 30));
    hero->setPosition(10, 20);
    EXPECT_EQ(hero->getBoundingBox(), Rect(100, 55, 40, 30));
    hero->getBone("arm")->setVisible(false);
    // A hidden bone no longer counts, which leaves the body's (90, 45) moved by the armature's
    // position (10, 20).
    EXPECT_EQ(hero->getBoundingBox(), Rect(100, 65, 20, 10));
}

TEST_F(ArmatureTest, CollidersAreTheFilesContourInTheBonesSpace) {
    Bone* body = hero->getBone("body");
    ASSERT_EQ(body->getColliderCount(), 1);
    EXPECT_EQ(body->getColliderContour(0), (std::vector<Vec2>{{-10, -5}, {10, -5}, {10, 5}, {-10, 5}}));
    // An index past the last collider gives an empty contour, not an error.
    EXPECT_TRUE(body->getColliderContour(1).empty());
    EXPECT_EQ(hero->getBone("arm")->getColliderCount(), 0);
}

TEST_F(ArmatureTest, MovementsByIndexAndTheirNames) {
    ArmatureAnimation* anim = hero->getAnimation();
    EXPECT_EQ(anim->getMovementCount(), 3);
    // The names come in file order, and playWithIndex uses the same order, so index 2 is "land".
    EXPECT_EQ(anim->getMovementNames(), (std::vector<std::string>{"walk", "jump", "land"}));
    EXPECT_EQ(anim->getAnimationName(), "hero");
    EXPECT_TRUE(anim->playWithIndex(2));
    EXPECT_EQ(anim->getCurrentMovementID(), "land");
    EXPECT_FALSE(anim->playWithIndex(3));
    EXPECT_FALSE(anim->play("fly"));
    EXPECT_EQ(anim->getCurrentMovementID(), "land") << "a failed play changes nothing";
}

TEST_F(ArmatureTest, SpeedScaleStretchesTime) {
    SetStart();
    // Set before play to show that starting a movement does not reset the scale. At 0.5 the 6
    // frames of jump take 12 steps.
    hero->getAnimation()->setSpeedScale(0.5f);
    hero->getAnimation()->play("jump");
    step(11);
    EXPECT_EQ(count("complete jump"), 0);
    step(1);
    EXPECT_EQ(count("complete jump"), 1);
    hero->getAnimation()->setSpeedScale(-3.0f);
    // Negative scales are clamped to 0, so time cannot run backwards.
    EXPECT_EQ(hero->getAnimation()->getSpeedScale(), 0.0f);
}

TEST_F(ArmatureTest, APausedNodeHoldsItsAnimation) {
    hero->getAnimation()->play("walk");
    step(2);
    hero->pause();
    step(10);
    // The ten steps while paused are not made up for later: one step after resume gives frame 3,
    // not 13.
    EXPECT_EQ(hero->getAnimation()->getCurrentFrameIndex(), 2);
    hero->resume();
    step(1);
    EXPECT_EQ(hero->getAnimation()->getCurrentFrameIndex(), 3);
    // Off the stage it stands still too, and goes on when it is back (also after a cleanup).
    hero->retain();
    hero->removeFromParent();
    step(4);
    scene->addChild(hero);
    hero->release();
    step(1);
    // The four steps spent outside the scene do not count, so the index goes from 3 to 4.
    EXPECT_EQ(hero->getAnimation()->getCurrentFrameIndex(), 4);
}

TEST_F(ArmatureTest, StopAndPause) {
    ArmatureAnimation* anim = hero->getAnimation();
    anim->play("walk");
    step(3);
    anim->pause();
    EXPECT_FALSE(anim->isPlaying());
    // A paused animation still has its movement, so resume can continue from frame 3.
    EXPECT_EQ(anim->getCurrentMovementID(), "walk");
    step(3);
    anim->resume();
    step(1);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 4);
    const Vec2 pose = hero->getBone("body")->getPosition();
    anim->stop();
    step(5);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->getCurrentMovementID(), "");
    EXPECT_EQ(hero->getBone("body")->getPosition(), pose) << "a stopped animation keeps its pose";
    // Works even after stop has cleared the current movement: the pose of walk's frame 5 is
    // applied at once, without a step, and then held.
    anim->gotoAndPause(5);
    EXPECT_EQ(hero->getBone("body")->getPosition(), Vec2(120, 60));
    step(2);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 5);
}

TEST_F(ArmatureTest, BlendingStartsFromThePoseItReplaces) {
    hero->getAnimation()->play("walk");
    step(5);                               // body at (120, 60)
    hero->getAnimation()->play("land", 4); // land keeps the setup pose (100, 50)
    // Play with a blend of 4 frames must not make the bone jump, so the old pose is still there
    // before the next step.
    EXPECT_EQ(hero->getBone("body")->getPosition(), Vec2(120, 60));
    step(2);
    // Halfway through the blend, after 2 of 4 frames: (120 + 100) / 2 = 110 and (60 + 50) / 2 =
    // 55.
    EXPECT_TRUE(hero->getBone("body")->getPosition().fuzzyEquals(Vec2(110, 55), 1e-3f));
    step(2);
    EXPECT_EQ(hero->getBone("body")->getPosition(), Vec2(100, 50));
}

// ---- handlers that change the armature ------------------------------------------------------

TEST_F(ArmatureTest, AHandlerMayStartAnotherMovement) {
    SetStart();
    hero->getAnimation()->setMovementEventCallFunc(
        [this](Armature* a, MovementEventType t, const std::string& m) {
            seen.push_back({std::string(typeName(t)) + " " + m, frame()});
            // A movement started from a handler reports its start in the next update, hence step 7
            // below, whereas a sequence reports it in step 6. Land still completes at step 10, so
            // the switch costs no frame.
            if (t == MovementEventType::COMPLETE && m == "jump") a->getAnimation()->play("land");
            if (t == MovementEventType::COMPLETE && m == "land") a->getAnimation()->play("jump");
        });
    hero->getAnimation()->play("jump");
    step(22);
    std::vector<std::string> order;
    for (const Seen& s : seen)
        order.push_back(s.what + "@" + std::to_string(s.frame));
    EXPECT_EQ(order, (std::vector<std::string>{"start jump@1", "complete jump@6", "start land@7",
                                               "complete land@10", "start jump@11", "complete jump@16",
                                               "start land@17", "complete land@20", "start jump@21"}));
}

TEST_F(ArmatureTest, AReplacedMovementsWaitingEventsAreDropped) {
    // The frame event and the completion come in one update; the frame-event handler replaces
    // the movement, so the old completion is not reported.
    write("evt.ExportJson", R"({"format": "hopla-armature", "version": 1,
      "armatures": [{"name": "evt", "bones": [{"name": "b"}]}],
      "animations": [{"name": "evt", "movements": [
        {"name": "a", "duration": 3, "events": [{"frame": 3, "name": "end"}]},
        {"name": "b", "duration": 30}]}]})");
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("evt.ExportJson"));
    Armature* a = Armature::create("evt");
    ASSERT_TRUE(a);
    scene->addChild(a);
    record(a);
    // Replaces only the frame-event callback set by record; the movement callback stays and would
    // have listed "complete a".
    a->getAnimation()->setFrameEventCallFunc([&](Bone* bone, const std::string& e, int, int) {
        EXPECT_EQ(bone, nullptr);
        seen.push_back({"event " + e, frame()});
        // Runs in the third step, where frame 3 is both the event's frame and the end of the
        // movement.
        a->getAnimation()->play("b");
    });
    a->getAnimation()->play("a");
    step(4);
    std::vector<std::string> order;
    for (const Seen& s : seen)
        order.push_back(s.what);
    // The start of b appears in the fourth step.
    EXPECT_EQ(order, (std::vector<std::string>{"start a", "event end", "start b"}));
}

TEST_F(ArmatureTest, AHandlerMayRemoveItsOwnArmature) {
    int calls = 0;
    hero->getAnimation()->setMovementEventCallFunc([&](Armature* a, MovementEventType t, const std::string&) {
        if (t != MovementEventType::COMPLETE) return;
        ++calls;
        // Drops the scene's reference in the middle of an update, so the engine has to keep the
        // armature alive until the handler returns.
        a->removeFromParent();
        // Still alive during the call: its data and bones can be used.
        EXPECT_EQ(a->getAnimation()->getAnimationName(), "hero");
        EXPECT_EQ(a->getBone("body")->getArmature(), a);
    });
    hero->getAnimation()->playWithNames({"land", "jump"}, -1, false);
    // Cleared because the pointer dangles once the handler has run.
    hero = nullptr; // the scene held the only reference
    // Land ends at step 4 and jump would end at step 10, so twelve steps are enough to expose a
    // second completion.
    step(12);
    EXPECT_EQ(calls, 1) << "no event reaches a removed armature";
    EXPECT_EQ(scene->getChildrenCount(), 1u); // the default camera
}

TEST_F(ArmatureTest, AFrameEventHandlerMayRemoveItsArmature) {
    int completes = 0;
    hero->getAnimation()->setFrameEventCallFunc(
        [](Bone* bone, const std::string&, int, int) { bone->getArmature()->removeFromParent(); });
    hero->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string&) {
        // Counts completions and loop ends alike: walk loops, so an armature that kept running
        // would report LOOP_COMPLETE at step 10.
        completes += t != MovementEventType::START;
    });
    hero->getAnimation()->play("walk");
    hero = nullptr;
    step(12);
    EXPECT_EQ(completes, 0);
}

// ---- looks ------------------------------------------------------------------------------------

TEST_F(ArmatureTest, OpacityReachesTheDisplaysAndBonesFade) {
    // This pointer stays the shown display throughout, as walk has no display keys.
    Node* body = hero->getBone("body")->getDisplayNode();
    hero->setOpacity(128);
    EXPECT_EQ(body->getDisplayedOpacity(), 128);
    EXPECT_EQ(hero->getBone("arm")->getDisplayNode()->getDisplayedOpacity(), 128);
    hero->setOpacity(255);
    // A fade on a bone works while the animation runs; it multiplies with the animated opacity.
    hero->getAnimation()->play("walk");
    hero->getBone("body")->runAction(FadeOut::create(1.0f));
    step(5);
    // The animation alone gives exactly 128 at frame 5. The fade has about five sixths left by
    // then, so the product is near 106.
    EXPECT_LT(body->getDisplayedOpacity(), 128);
    // Brings the total to 30 steps of 1/30 second, the full length of the fade.
    step(25);
    EXPECT_EQ(body->getDisplayedOpacity(), 0);
    EXPECT_EQ(hero->getBone("arm")->getDisplayNode()->getDisplayedOpacity(), 0) << "child bones fade along";
}

TEST_F(ArmatureTest, BlendFunctionsReachEveryEntry) {
    hero->setBlendFunc(BlendFunc::ADDITIVE);
    for (Bone* b : hero->getBones())
        EXPECT_EQ(b->getBlendFunc(), BlendFunc::ADDITIVE);
    Bone* body = hero->getBone("body");
    body->changeDisplayWithIndex(1); // an entry that was not shown when the blend was set
    // The cast relies on the hero file, where both entries of the body are images.
    EXPECT_EQ(static_cast<Sprite*>(body->getDisplayNode())->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST_F(ArmatureTest, ACameraMaskReachesEntriesShownLater) {
    // Set while entry 0 is shown, so entry 1 has to receive the mask without having been visible.
    hero->setCameraMask(4);
    Bone* body = hero->getBone("body");
    body->changeDisplayWithIndex(1);
    EXPECT_EQ(body->getDisplayNode()->getCameraMask(), 4u);
}

TEST_F(ArmatureTest, ABodyBoundToABoneStaysWhereTheBoneWasAndMovesWithTheArmature) {
    Scene* world = Scene::createWithPhysics();
    ASSERT_TRUE(world);
    director->replaceScene(world); // the old scene goes, with the fixture's armature
    // The scene change takes effect in a step. From here the fixture's hero and scene pointers are
    // stale; hero is set anew below, and scene is not used again in this test.
    step();
    Node* holder = Node::create();
    world->addChild(holder);
    hero = Armature::create("hero");
    ASSERT_TRUE(hero);
    holder->addChild(hero);
    hero->getAnimation()->play("walk");
    step(5); // body bone at (120, 60)

    PhysicsBody* body = PhysicsBody::createBox(Size(20, 10));
    // Keeps gravity and collisions from moving the body, so that any change of position comes from
    // the nodes.
    body->setDynamic(false);
    ASSERT_TRUE(hero->bindPhysicsBodyToBone(body, "body"));
    EXPECT_EQ(hero->getBone("body")->getPhysicsBody(), body);
    step(1);
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(120, 60), 1e-3f));
    step(2); // the bone moves on; the body does not
    EXPECT_NE(hero->getBone("body")->getPosition(), Vec2(120, 60));
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(120, 60), 1e-3f));
    hero->setPosition(50, 0);
    holder->setPosition(0, 100);
    step(1);
    // The bone's place at binding plus both offsets: 120 + 50 + 0 = 170 and 60 + 0 + 100 = 160.
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(170, 160), 1e-3f))
        << "it follows the armature and above";

    // An unknown bone name and a null body are both refused.
    EXPECT_FALSE(hero->bindPhysicsBodyToBone(body, "tail"));
    EXPECT_FALSE(hero->bindPhysicsBodyToBone(nullptr, "body"));
}

TEST_F(ArmatureTest, AnArmatureInsideAnArmature) {
    write("outer.ExportJson", R"({"format": "hopla-armature", "version": 1,
      "armatures": [{"name": "rider", "bones": [
        {"name": "saddle", "x": -50, "displays": [{"armature": "hero", "play": "walk", "x": 5}]}]}]})");
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("outer.ExportJson"))
        << ArmatureDataManager::getInstance()->getLastError();
    Armature* rider = Armature::create("rider");
    ASSERT_TRUE(rider);
    scene->addChild(rider);
    Armature* inner = rider->getBone("saddle")->getChildArmature();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getParentBone(), rider->getBone("saddle"));
    // Nothing here starts the inner movement; the "play" field of the display entry does.
    EXPECT_EQ(inner->getAnimation()->getCurrentMovementID(), "walk");
    step(5);
    EXPECT_EQ(inner->getBone("body")->getPosition(), Vec2(120, 60));
    // hero's box at frame 5, moved by the saddle (-50) and the entry (+5).
    Rect innerBox = inner->getBoundingBox();
    Rect box = rider->getBoundingBox();
    // A bounding box is given in the parent's space, so the inner one already includes the entry's
    // +5 and only the saddle's -50 is added.
    EXPECT_TRUE(box.origin.fuzzyEquals(innerBox.origin + Vec2(-50, 0), 1e-3f));
    rider->setOpacity(0);
    // Opacity passes from the outer armature through the saddle bone into the nested armature's
    // own displays.
    EXPECT_EQ(inner->getBone("body")->getDisplayNode()->getDisplayedOpacity(), 0);
}

TEST_F(ArmatureTest, CircularNestingGivesNoArmature) {
    write("loop.ExportJson", R"({"format": "hopla-armature", "version": 1,
      "armatures": [{"name": "ouro", "bones": [{"name": "b", "displays": [{"armature": "ouro"}]}]},
                    {"name": "lost", "bones": [{"name": "b", "displays": [{"armature": "nowhere"}]}]}]})");
    // Loading succeeds although one armature contains itself and another names an unknown one;
    // nested names are resolved only when an armature is created.
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("loop.ExportJson"));
    EXPECT_EQ(Armature::create("ouro"), nullptr);
    EXPECT_EQ(Armature::create("lost"), nullptr);
    EXPECT_EQ(Armature::create("nobody"), nullptr);
}

} // namespace
