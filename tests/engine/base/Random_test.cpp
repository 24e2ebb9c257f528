#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    vexa::Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int x = a.randomInt(1, 6);
        EXPECT_EQ(x, b.randomInt(1, 6));
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 6);
        seen.insert(x);
        double r = a.randomReal(-200, 200);
        EXPECT_EQ(r, b.randomReal(-200, 200));
        ASSERT_GE(r, -200);
        ASSERT_LT(r, 200);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(a.randomInt(5, 5), 5);
    int swapped = a.randomInt(10, 1);
    EXPECT_TRUE(swapped >= 1 && swapped <= 10);
    int full = a.randomInt(INT32_MIN, INT32_MAX);
    (void)full;
}

TEST(Random, KnownFirstValuesForSeedOne) {
    // Pinned: a change of the mapping would silently change every seeded replay.
    vexa::Random r(1);
    EXPECT_EQ(r.nextU32(), 1791095845u);
    vexa::Random s(1);
    s.nextU32();
    EXPECT_EQ(s.randomInt(1, 100), 1 + static_cast<int>(4282876139u % 100));
}

TEST(Random, Random01StaysBelowOne) {
    // Seed 30 draws, on its 629,438th call, a real so close to 1 that it rounds up to 1.0f.
    vexa::Random r(30);
    float largest = 0.0f;
    for (int i = 0; i < 629438; ++i)
        largest = std::max(largest, r.random01());
    EXPECT_LT(largest, 1.0f);
    EXPECT_GT(largest, 0.99999f);
}
