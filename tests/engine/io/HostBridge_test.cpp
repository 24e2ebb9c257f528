/*
 * Covers a registry that lets code call void host methods by class, name and signature. A handler
 * is registered under those three strings, getStaticMethodInfo fills a HostMethodInfo on an exact
 * match, and callStaticVoidMethod checks the arguments against the signature before running the
 * handler. The registry lives in a shared instance, which the fixture destroys after each of its
 * tests.
 */
#include "engine/io/HostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vexa::HostBridge;
using vexa::HostMethodInfo;
using vexa::Value;
using vexa::ValueVector;

namespace {

constexpr const char* kClass = "org/vrdm/hopla/AppActivity";

class HostBridgeTest : public ::testing::Test {
protected:
    void TearDown() override { HostBridge::destroyInstance(); }
};

// The parser accepts a strict subset: known argument types in parentheses followed by exactly one
// V. So "(IF)V" style lists parse in order, while a return value, an unclosed class name or
// trailing text is refused.
TEST(HostBridgeSignature, ReadsTheArgumentTypesOfVoidMethods) {
    using T = Value::Type;
    struct Case {
        const char* signature;
        bool ok;
        std::vector<T> types;
    };
    const Case cases[] = {
        {"()V", true, {}},
        {"(Ljava/lang/String;IFI)V", true, {T::STRING, T::INTEGER, T::DOUBLE, T::INTEGER}},
        {"(ILjava/lang/String;)V", true, {T::INTEGER, T::STRING}},
        {"(ZD)V", true, {T::BOOLEAN, T::DOUBLE}},
        {"()I", false, {}},
        {"(I", false, {}},
        {"I)V", false, {}},
        {"(Ljava/lang/Object;)V", false, {}},
        {"(Ljava/lang/String)V", false, {}},
        {"(J)V", false, {}},
        {"()VV", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Starting with one entry shows that the parser replaces the list: for "()V" the NONE must
        // be gone.
        std::vector<T> types{T::NONE};
        EXPECT_EQ(HostBridge::parseVoidSignature(c.signature, types), c.ok) << c.signature;
        if (c.ok) {
            EXPECT_EQ(types, c.types) << c.signature;
        }
    }
}

TEST_F(HostBridgeTest, ALookupFindsOnlyTheExactClassNameAndSignature) {
    HostBridge* bridge = HostBridge::getInstance();
    std::vector<ValueVector> calls;
    ASSERT_TRUE(bridge->registerStaticMethod(kClass, "tj_winJQLevel", "(Ljava/lang/String;IFI)V",
                                             [&](const ValueVector& a) { calls.push_back(a); }));
    // A signature the parser refuses is rejected at registration, so the lookup of "bad" further
    // down finds nothing.
    EXPECT_FALSE(bridge->registerStaticMethod(kClass, "bad", "(Q)V", [](const ValueVector&) {}));

    HostMethodInfo info;
    EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, kClass, "tj_winJQLevel", "(Ljava/lang/String;IFF)V"));
    EXPECT_FALSE(
        HostBridge::getStaticMethodInfo(info, "org/other/App", "tj_winJQLevel", "(Ljava/lang/String;IFI)V"));
    EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, kClass, "tj_lostJQLevel", "(Ljava/lang/String;FI)V"));
    EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, kClass, "bad", "(Q)V"));
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(info, kClass, "tj_winJQLevel", "(Ljava/lang/String;IFI)V"));

    // A float travels as a double; an int where a float is asked for is widened.
    EXPECT_TRUE(HostBridge::callStaticVoidMethod(info, {Value("1-1"), Value(3), Value(12.5f), Value(0)}));
    EXPECT_TRUE(HostBridge::callStaticVoidMethod(info, {Value("1-2"), Value(2), Value(7), Value(1)}));
    // Wrong count or kind: refused, nothing called.
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(info, {Value("1-1"), Value(3), Value(12.5f)}));
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(info, {Value(1), Value(3), Value(12.5f), Value(0)}));
    // Widening goes one way: an integer may fill a float slot, but 3.0 in the integer slot is
    // refused, even though it is a whole number.
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(info, {Value("1-1"), Value(3.0), Value(1.0), Value(0)}));
    // Of five calls, the two valid ones reached the handler, with 7 delivered as 7.0.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (ValueVector{Value("1-1"), Value(3), Value(12.5), Value(0)}));
    EXPECT_EQ(calls[0][2].getType(), Value::Type::DOUBLE);
    EXPECT_EQ(calls[1], (ValueVector{Value("1-2"), Value(2), Value(7.0), Value(1)}));

    bridge->unregisterClass(kClass);
    EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, kClass, "tj_winJQLevel", "(Ljava/lang/String;IFI)V"));
    // With the shared instance gone, the static lookup must still answer false.
    HostBridge::destroyInstance();
    EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, kClass, "tj_winJQLevel", "(Ljava/lang/String;IFI)V"));
}

} // namespace
