// The look at a JSON text's nesting before parsing: brackets inside strings do not count, and
// the walk stops as soon as a limit is passed.
#include "engine/io/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

using vexa::measureJsonNesting;

// Depth and container count differ: "[[], [], [[]]]" is 3 deep but holds 5 containers. The escape
// rows check where a string ends, since a wrong guess would count its brackets or miss the real
// ones after it.
TEST(JsonNesting, CountsDepthAndContainersOutsideStrings) {
    struct Case {
        const char* what;
        std::string text;
        int deepest;
        std::size_t containers;
    } cases[] = {
        {"no container", "42", 0, 0},
        {"flat object", R"({"a": 1, "b": [1, 2]})", 2, 2},
        {"siblings", "[[], [], [[]]]", 3, 5},
        {"brackets in strings", R"({"s": "[[[{{{", "t": "]]]"})", 1, 1},
        {"escaped quote keeps the string open", R"(["a\"[[[", {}])", 2, 2},
        {"escaped backslash ends the string", R"(["a\\", [[]]])", 3, 3},
    };
    for (const Case& c : cases) {
        // The depth limit of 64 lies far above these texts, so the whole text is measured.
        const vexa::JsonNesting n = measureJsonNesting(c.text, 64);
        EXPECT_EQ(n.deepest, c.deepest) << c.what;
        EXPECT_EQ(n.containers, c.containers) << c.what;
    }
}

TEST(JsonNesting, StopsOnceALimitIsPassed) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(measureJsonNesting(deep, 32).deepest, 33) << "stops one past the depth limit";
    // A depth equal to the limit is still within it, so 32 is reported and not 33.
    EXPECT_EQ(measureJsonNesting(std::string(32, '[') + std::string(32, ']'), 32).deepest, 32);
    std::string manyObjects = "[";
    for (int i = 0; i < 3000; ++i)
        manyObjects += "{},";
    manyObjects += "{}]";
    // The text is 2 deep, which the depth limit allows, and holds 3002 containers, so the
    // container limit is what stops the walk.
    const vexa::JsonNesting wide = measureJsonNesting(manyObjects, 2, 1000);
    EXPECT_EQ(wide.containers, 1001u) << "stops one past the container limit";
}
