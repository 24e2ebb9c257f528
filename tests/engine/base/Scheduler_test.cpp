/*
 * Drives a scheduler by hand with fixed steps and checks on which frame, in which order and how
 * often its callbacks run. Entries are found by target address, and timers also by key, so the int
 * targets serve only as identities. Several callbacks change the schedule while update() is
 * running.
 */
#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using vexa::Scheduler;

namespace {
// Thirty steps stand for one second. 1/30 has no exact float, so a timer must absorb the rounding
// to fire on frame 30 and not a frame off.
const float kDt = 1.0f / 30;
} // namespace

TEST(Scheduler, OneShotAndRepeatingTimersLandOnExactFrames) {
    Scheduler s;
    int target = 0;
    std::vector<int> once, every, twoSeconds;
    int frame = 0;
    s.scheduleOnce([&](float) { once.push_back(frame); }, &target, 1.0, "once");
    s.schedule([&](float) { every.push_back(frame); }, &target, 1.0, false, "every");
    s.schedule([&](float) { twoSeconds.push_back(frame); }, &target, 2.0, false, "two");
    for (frame = 1; frame <= 90; ++frame)
        s.update(kDt);
    EXPECT_EQ(once, (std::vector<int>{30}));
    EXPECT_EQ(every, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(twoSeconds, (std::vector<int>{60}));
    EXPECT_FALSE(s.isScheduled("once", &target));
}

TEST(Scheduler, TimerThatUnschedulesItselfIsNotCalledAgain) {
    Scheduler s;
    int target = 0, calls = 0;
    s.schedule(
        [&](float) {
            ++calls;
            s.unschedule("self", &target);
        },
        &target, 0.0, false, "self");
    for (int i = 0; i < 5; ++i)
        s.update(kDt);
    EXPECT_EQ(calls, 1);
    // The entry must be gone, not merely silent.
    EXPECT_EQ(s.entryCount(), 0u);
}

TEST(Scheduler, RescheduleUnderOwnKeyFromCallbackKeepsTheNewTimer) {
    Scheduler s;
    int target = 0, first = 0, second = 0;
    s.scheduleOnce(
        [&](float) {
            ++first;
            // The key is reused while its old timer is still finishing; cleaning up that timer
            // must not take the new one along. They fire on frames 15 and 30.
            s.scheduleOnce([&](float) { ++second; }, &target, 0.5, "k");
        },
        &target, 0.5, "k");
    for (int i = 0; i < 30; ++i)
        s.update(kDt);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Scheduler, UpdatesRunByPriorityThenArrivalAndPauseHolds) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    std::vector<char> order;
    s.scheduleUpdate(&a, 5, false, [&](float) { order.push_back('a'); });
    s.scheduleUpdate(&b, -1, false, [&](float) { order.push_back('b'); });
    s.scheduleUpdate(&c, 5, false, [&](float) { order.push_back('c'); });
    s.update(kDt);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'c'}));
    order.clear();
    s.pauseTarget(&a);
    s.update(kDt);
    EXPECT_EQ(order, (std::vector<char>{'b', 'c'}));
    s.resumeTarget(&a);
    // An entry added during a pass starts with the next pass.
    int d = 0;
    order.clear();
    s.scheduleUpdate(&d, 0, false, [&](float) { order.push_back('d'); });
    s.unscheduleUpdate(&b);
    s.scheduleUpdate(&b, 0, false, [&](float) {
        order.push_back('B');
        s.scheduleUpdate(&d, -10, false, [&](float) { order.push_back('D'); });
    });
    s.update(kDt);
    // d and b share priority 0, and d arrived first. B moves d to -10 during this pass, which
    // shows only in the next one.
    EXPECT_EQ(order, (std::vector<char>{'d', 'B', 'a', 'c'}));
    order.clear();
    s.update(kDt);
    EXPECT_EQ(order.front(), 'D');
}

TEST(Scheduler, DelayedRepeatingTimerAndRepeatCount) {
    Scheduler s;
    int target = 0;
    std::vector<int> frames;
    int frame = 0;
    // 1 + 2 calls: after 0.5 s, then every 1 s.
    s.schedule([&](float) { frames.push_back(frame); }, &target, 1.0, 2, 0.5, false, "r");
    for (frame = 1; frame <= 150; ++frame)
        s.update(kDt);
    // 0.5 s is frame 15, and two repeats follow 30 frames apart. Nothing comes at 105, although
    // the loop runs to 150.
    EXPECT_EQ(frames, (std::vector<int>{15, 45, 75}));
}
