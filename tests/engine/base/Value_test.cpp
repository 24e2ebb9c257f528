/*
 * Checks a variant value: how each kind converts to the others, when two values are equal, and how
 * nested containers are copied and moved. Conversions do not fail; a kind that has no sensible
 * result yields zero, false, or an empty string or container.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

using vexa::Value;
using vexa::ValueMap;
using vexa::ValueVector;

TEST(Value, ConversionsTable) {
    int dummy = 0;
    struct Case {
        Value v;
        int i;
        double d;
        bool b;
        std::string s;
    };
    // Fractions are cut toward zero (-2.9 gives -2), text is read up to the first character that
    // does not fit ("3.75x" gives 3.75), and 1e30 is held at the largest int.
    const Case cases[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(true), 1, 1.0, true, "true"},
        {Value(-7), -7, -7.0, true, "-7"},
        {Value(2.9), 2, 2.9, true, "2.9"},
        {Value(-2.9), -2, -2.9, true, "-2.9"},
        {Value(0.5f), 0, 0.5, true, "0.5"},
        {Value("42"), 42, 42.0, true, "42"},
        {Value("3.75x"), 3, 3.75, true, "3.75x"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value(""), 0, 0.0, false, ""},
        {Value(static_cast<void*>(&dummy)), 0, 0.0, false, ""},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        {Value(1e30), 2147483647, 1e30, true, "1e+30"},
    };
    for (const Case& c : cases) {
        // Names the failing row by its expected text, since all rows share the same checks.
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Value, EqualityComparesKindAndValue) {
    EXPECT_EQ(Value(1), Value(1));
    // The numbers are equal but the kinds differ: int, float and double are kept apart, although
    // isFloat() accepts both of the latter.
    EXPECT_NE(Value(1), Value(1.0f));
    EXPECT_NE(Value(1.0f), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(), Value::Null);
    ValueMap a{{"k", Value(ValueVector{Value(1), Value("x")})}};
    ValueMap b = a;
    EXPECT_EQ(Value(a), Value(b));
    (*b["k"].getVector())[1] = Value("y");
    // Changing the vector nested in b must not reach a, so copying the map has to copy the inner
    // values too.
    EXPECT_NE(Value(a), Value(b));
}

TEST(Value, TypeTestsAndContainers) {
    int x = 0;
    Value p(static_cast<void*>(&x));
    EXPECT_TRUE(p.isPointer());
    EXPECT_EQ(p.asPointer(), &x);
    EXPECT_TRUE(Value(1.0f).isFloat());
    EXPECT_TRUE(Value(1.0).isFloat());
    EXPECT_FALSE(Value(1).isFloat());
    // Wrong kinds read as empty containers; missing keys read as null.
    EXPECT_TRUE(Value(3).asValueMap().empty());
    EXPECT_TRUE(Value("s").asValueVector().empty());
    ValueMap m{{"a", Value(5)}};
    EXPECT_TRUE(vexa::valueForKey(m, "missing").isNull());
    EXPECT_EQ(vexa::valueForKey(m, "missing").asInt(), 0);
    EXPECT_EQ(vexa::valueForKey(m, "a").asInt(), 5);
}

TEST(Value, SelfAssignmentFromOwnChild) {
    Value outer(ValueMap{{"inner", Value(ValueMap{{"x", Value(9)}})}});
    // Assigning a value from inside itself must copy before the old content is freed.
    outer = outer.asValueMap().at("inner");
    EXPECT_EQ(vexa::valueForKey(outer.asValueMap(), "x").asInt(), 9);
    Value moved(ValueVector{Value(ValueVector{Value(4)})});
    // The source lives inside the vector being replaced, so its content must be taken out before
    // that vector is destroyed.
    moved = std::move((*moved.getVector())[0]);
    ASSERT_EQ(moved.asValueVector().size(), 1u);
    EXPECT_EQ(moved.asValueVector()[0].asInt(), 4);
}
