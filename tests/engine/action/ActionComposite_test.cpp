/*
 * Runs nested actions on a live node and checks on which frame their effects land and how often
 * they occur. A test builds a tree of composites and gives only the outermost one to runAction;
 * each director step then passes time down to the leaves. Results are read from the node's
 * position, the probes' records and counters raised in call-backs. Durations turn into frames at
 * 30 per second, so 0.2 s is 6 frames. The fixture's frame count runs on through a whole test, so
 * a second run in the same test has to subtract the frames already used.
 */
#include "ActionFixture.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/Speed.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vexa;

TEST_F(ActionFixture, EasedSequenceFiresEachCallbackOnceInOrderAtTheWarpedTime) {
    // sine-out over (A; move 1 s; B; wait 0.5 s; C), 1.5 s in all. B's moment is 1 s into the
    // warped time line: sin(t·π/2)·1.5 ≥ 1 ⇔ t ≥ 0.4645 ⇔ 0.697 s ⇔ frame 21 (not 30).
    std::vector<std::pair<std::string, int>> fired;
    // Starts at a value the move cannot produce, so a call-back B that never ran is not mistaken
    // for one that ran at position 0.
    float yAtB = -1.0f;
    auto mark = [&](const char* name) {
        // The fixture raises its count only after mainLoop() returns, so inside a call-back the
        // current frame is frame() + 1.
        return CallFunc::create([&fired, this, name] { fired.emplace_back(name, frame() + 1); });
    };
    auto* seq = Sequence::create({mark("A"), MoveBy::create(1.0f, Vec2(0, 100.0f)), CallFunc::create([&] {
                                      fired.emplace_back("B", frame() + 1);
                                      yAtB = node->getPositionY();
                                  }),
                                  DelayTime::create(0.5f), mark("C")});
    // The jump's shape: a speed around the easing around the sequence.
    node->runAction(Speed::create(EaseSineOut::create(seq), 1.0f));
    const int end = runUntilIdle(node);
    // A is due at time 0 and fires on the first step; C sits at the very end, 1.5 s × 30 = frame
    // 45, the same frame on which the whole action ends.
    const std::vector<std::pair<std::string, int>> expected = {{"A", 1}, {"B", 21}, {"C", 45}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(end, 45);
    EXPECT_EQ(yAtB, 100.0f) << "the move is finished before the call-back after it";
}

// The move covers 60 units in 2 s, so one unit per frame at rate 1: 30 frames reach 30. Ten frames
// at rate 0 add nothing but keep the action registered, and rate 2 then adds two units per frame,
// giving 32 after one step.
TEST_F(ActionFixture, SpeedChangeMidRunChangesTheRemainingRateAtOnceAndZeroFreezes) {
    auto* speed = Speed::create(MoveBy::create(2.0f, Vec2(0, 60.0f)), 1.0f);
    node->runAction(speed);
    step(30);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-4);
    speed->setSpeed(0.0f);
    step(10);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(speed->getSpeed(), 0.0f);
    speed->setSpeed(2.0f);
    step();
    EXPECT_NEAR(node->getPositionY(), 32.0f, 1e-4) << "the new rate applies on the very next step";
    // The remaining second at twice the rate takes 15 frames in all.
    EXPECT_EQ(runUntilIdle(node), 30 + 10 + 15);
    // The frame total above includes the single step already taken at rate 2: 30 units left at 2
    // per frame is 15 frames, ending on frame 55.
    EXPECT_EQ(node->getPositionY(), 60.0f);
}

TEST_F(ActionFixture, SpawnRunsTogetherAndFinishesShortChildrenOnTheirFrame) {
    // Both probes come from the fixture, which holds a reference to them, so their records can
    // still be read after the spawn has ended.
    ProbeAction* shortOne = probe(0.5f);
    ProbeAction* longOne = probe(1.0f);
    int instants = 0;
    node->runAction(Spawn::create({shortOne, longOne, CallFunc::create([&] { ++instants; })}));
    EXPECT_EQ(shortOne->starts, 1); // everything starts with the spawn
    // Half a second is 15 frames, exactly the short child's length: it must get its final t of 1
    // and its stop here, not when the spawn ends at frame 30.
    step(15);
    EXPECT_EQ(instants, 1);
    ASSERT_EQ(shortOne->ts.size(), 15u);
    EXPECT_EQ(shortOne->ts.back(), 1.0f);
    EXPECT_EQ(shortOne->stops, 1);
    EXPECT_EQ(runUntilIdle(node), 30);
    EXPECT_EQ(shortOne->ts.size(), 15u) << "a finished child is not updated again";
    EXPECT_EQ(longOne->ts.size(), 30u);
    EXPECT_EQ(longOne->ts.back(), 1.0f);
    EXPECT_EQ(longOne->stops, 1);
    EXPECT_EQ(instants, 1);
}

// A round of 0.2 s takes 6 frames, so three take 18. The instant actions behind them use no frames
// of their own: the single call adds 1 and the repeated one adds 10 twice, which makes 21.
TEST_F(ActionFixture, RepeatRestartsItsActionEachRound) {
    ProbeAction* round = probe(0.2f);
    int calls = 0;
    node->runAction(Sequence::create({Repeat::create(round, 3), CallFunc::create([&] { ++calls; }),
                                      Repeat::create(CallFunc::create([&] { calls += 10; }), 2)}));
    EXPECT_EQ(runUntilIdle(node), 18);
    EXPECT_EQ(round->starts, 3);
    EXPECT_EQ(round->stops, 3);
    // Every round has to deliver its own final t of 1, not just the last round.
    EXPECT_EQ(std::count(round->ts.begin(), round->ts.end(), 1.0f), 3);
    EXPECT_EQ(calls, 21);

    // Relative rounds continue from where the last one ended (a lottery wheel's turns).
    Node* wheel = addNode();
    wheel->runAction(Repeat::create(RotateBy::create(0.2f, 360.0f), 5));
    // runUntilIdle() gives the fixture's total, so the 18 frames of the first part are taken off:
    // 5 turns × 6 frames = 30.
    EXPECT_EQ(runUntilIdle(wheel) - 18, 30);
    // The angle is not wrapped at 360: five full turns add up to 1800.
    EXPECT_EQ(wheel->getRotation(), 1800.0f);
}

// Ten rounds of 6 frames fit exactly into 60. If restarting a round cost one extra frame, the list
// would drift to 6, 13, 20 and so on.
TEST_F(ActionFixture, RepeatForeverKeepsItsRoundsOnTheTimeLine) {
    std::vector<int> frames;
    node->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.2f), CallFunc::create([&] { frames.push_back(frame() + 1); })})));
    step(60);
    const std::vector<int> expected = {6, 12, 18, 24, 30, 36, 42, 48, 54, 60};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, CompositesNeverCloneTheirChildrenButCloneNeedsCopyableChildren) {
    ProbeAction* uncopyable = probe(0.5f); // clone() and reverse() give null
    // One round lasts 0.1 + 0.5 = 0.6 s, or 18 frames; repeated twice it is 36, which outlasts the
    // 0.2 s move beside it and sets the length of the whole tree.
    auto* seq = Sequence::create({DelayTime::create(0.1f), uncopyable});
    auto* eased = EaseSineOut::create(seq);
    auto* repeated = Repeat::create(eased, 2);
    auto* spawn = Spawn::create({repeated, MoveBy::create(0.2f, Vec2(1, 0))});
    auto* speed = Speed::create(spawn, 1.0f);
    ASSERT_NE(speed, nullptr);
    // The one child that cannot be copied makes the null travel outwards through all five levels,
    // so a caller must check the result of clone() and reverse() even on a plain composite.
    for (Action* a : std::vector<Action*>{seq, eased, repeated, spawn, speed}) {
        EXPECT_EQ(a->clone(), nullptr);
        EXPECT_EQ(a->reverse(), nullptr);
    }
    node->runAction(speed);
    EXPECT_EQ(runUntilIdle(node), 36);
    EXPECT_EQ(uncopyable->starts, 2) << "the very instance given was run, twice";
    EXPECT_EQ(uncopyable->ts.back(), 1.0f);

    // With copyable children the copies are independent and the reverse undoes the path.
    Node* a = addNode();
    // The path lasts 0.5 + 0.5 + 0.2 = 1.2 s, or 36 frames, and ends at (30, 60) turned by 90
    // degrees.
    auto* path = Sequence::create({MoveBy::create(0.5f, Vec2(30, 0)),
                                   JumpBy::create(0.5f, Vec2(0, 60), 20, 2), RotateBy::create(0.2f, 90.0f)});
    Sequence* copy = path->clone();
    Sequence* back = path->reverse();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(copy->getDuration(), path->getDuration());
    // The original and its copy run at the same time on different nodes, so state shared between
    // them would show up as a wrong position on one of the two.
    a->runAction(Sequence::create({path, back}));
    Node* b = addNode();
    b->runAction(copy);
    // After 36 frames the copy is done, while node a has only reached the turning point and still
    // has the reverse to run.
    step(36);
    EXPECT_NEAR(b->getPositionX(), 30.0f, 1e-4);
    EXPECT_NEAR(b->getPositionY(), 60.0f, 1e-4);
    EXPECT_NEAR(a->getPositionX(), 30.0f, 1e-4);
    runUntilIdle(a);
    EXPECT_NEAR(a->getPositionX(), 0.0f, 1e-4);
    EXPECT_NEAR(a->getPositionY(), 0.0f, 1e-4);
    EXPECT_NEAR(a->getRotation(), 0.0f, 1e-4);
}

// A factory given nothing, or a null child, returns null. Nested create() calls therefore pass an
// inner failure outwards, as the easing and speed cases show.
TEST_F(ActionFixture, BadCompositesAreRefused) {
    EXPECT_EQ(Sequence::create({}), nullptr);
    EXPECT_EQ(Sequence::create({DelayTime::create(1.0f), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create({}), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1.0f), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    // A negative rate would run time backwards: it freezes instead.
    EXPECT_EQ(Speed::create(DelayTime::create(1.0f), -2.0f)->getSpeed(), 0.0f);
}

TEST_F(ActionFixture, OvershootingEasingMovesTheLastChildAndStillEndsExactly) {
    // Back-out swings past the end of the sequence and comes back: the last move follows the
    // swing, the call-back at the start fires once, and the end position is exact.
    int starts = 0;
    // The swing is over by the last frame, so the highest position has to be collected step by
    // step.
    float maxY = 0.0f;
    node->runAction(EaseBackOut::create(
        Sequence::create({CallFunc::create([&] { ++starts; }), MoveBy::create(0.5f, Vec2(0, 50.0f)),
                          MoveBy::create(0.5f, Vec2(0, 50.0f))})));
    for (int i = 0; i < 30; ++i) {
        step();
        maxY = std::max(maxY, node->getPositionY());
    }
    // The two moves add up to 100; going beyond 105 shows that warped time past 1 reaches the last
    // move without being clamped.
    EXPECT_GT(maxY, 105.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
