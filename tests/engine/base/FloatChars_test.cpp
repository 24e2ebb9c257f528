// The portable floating-point text (the WebAssembly build's, whose libc++ lacks the floating
// std::to_chars and std::from_chars) must give exactly the standard library's text and values,
// or files and reports would read and write differently on the web.
#include "engine/base/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Without a format or precision, std::to_chars writes the shortest text that reads back as the
// same value. For a double that is at most 24 characters, as in -2.2250738585072014e-308, so 64
// are plenty. No terminator is written, hence the string is built from the range up to r.ptr.
template <class T>
std::string standardText(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The error code is checked with EXPECT because the ASSERT macros can only be used in functions
// that return void.
template <class T>
std::string portableText(T v) {
    char buf[64];
    auto r = vexa::portable::toChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Copying the bytes reinterprets the bit pattern without breaking the aliasing rules. For a float
// only the low 32 bits are used: 0x3F800000 gives 1.0f.
template <class T>
T fromBits(uint64_t bits) {
    T v;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&v, &bits, 8);
    } else {
        const uint32_t b = static_cast<uint32_t>(bits);
        std::memcpy(&v, &b, 4);
    }
    return v;
}

// Values where shortest formatting has its hard cases: powers of two (whose gap below is half
// the gap above), the ends of the range and of the subnormals, the fixed/scientific boundary,
// and numbers that print with many digits.
template <class T>
std::vector<T> edgeValues() {
    using L = std::numeric_limits<T>;
    // The literals are rounded to T. 9007199254740993 is 2^53 + 1, which no double can hold, so it
    // becomes 9007199254740992, and 5e-324 * 3 is a subnormal double but zero as a float.
    std::vector<T> v = {T(0),
                        -T(0),
                        T(1),
                        T(-1),
                        T(0.1),
                        T(0.5),
                        T(1.5),
                        T(2),
                        T(10),
                        T(100),
                        T(1e7),
                        T(1e15),
                        T(1e16),
                        T(1e21),
                        T(1e22),
                        T(123456),
                        T(1234567),
                        T(0.001),
                        T(0.0001),
                        T(1e-5),
                        T(1e-7),
                        T(3.14159),
                        T(2.0 / 3.0),
                        L::max(),
                        L::lowest(),
                        L::min(),
                        L::denorm_min(),
                        L::epsilon(),
                        T(9007199254740993.0),
                        T(0.3),
                        T(1.0 / 3.0),
                        T(5e-324 * 3)};
    // Steps of 7 from -150 end at 144. For float, 2^130, 2^137 and 2^144 overflow to infinity and
    // 2^-150 rounds to zero, so the texts of those two are compared as well.
    for (int e = -150; e <= 150; e += 7) {
        v.push_back(std::ldexp(T(1), e));
        v.push_back(std::nextafter(std::ldexp(T(1), e), T(0)));
        v.push_back(std::nextafter(std::ldexp(T(1), e), L::infinity()));
    }
    for (int e = -30; e <= 30; ++e)
        v.push_back(static_cast<T>(std::pow(10.0, e)));
    return v;
}

// A failed ASSERT leaves only this function, so a mismatch for double does not keep the float run
// from being checked.
template <class T>
void expectSameText(const char* kind) {
    for (T value : edgeValues<T>())
        ASSERT_EQ(portableText(value), standardText(value)) << kind << " " << standardText(value);
    // The fixed seed repeats the same values on each run, so a reported index i leads back to its
    // bit pattern. Random bits spread evenly over the exponents, which makes most values very
    // large or very small.
    std::mt19937_64 bits(20240501);
    for (int i = 0; i < 20000; ++i) {
        T value = fromBits<T>(bits());
        // A pattern whose exponent bits are all ones is an infinity or a NaN; the calling test
        // checks those separately.
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(portableText(value), standardText(value)) << kind << " bits " << i;
    }
    // Values of everyday size, where the fixed form wins.
    std::uniform_real_distribution<double> everyday(-2000.0, 2000.0);
    for (int i = 0; i < 5000; ++i) {
        T value = static_cast<T>(everyday(bits));
        ASSERT_EQ(portableText(value), standardText(value)) << kind << " " << standardText(value);
    }
}

TEST(FloatChars, ThePortableShortestTextIsTheStandardOne) {
    expectSameText<double>("double");
    expectSameText<float>("float");
    EXPECT_EQ(portableText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(portableText(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(portableText(std::numeric_limits<double>::quiet_NaN()), "nan");
    // A NaN compares false with everything, zero included, so its minus sign can only be found in
    // the sign bit.
    EXPECT_EQ(portableText(-std::numeric_limits<double>::quiet_NaN()), "-nan");
}

TEST(FloatChars, ATooSmallBufferIsReportedAndLeftAlone) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    auto r = vexa::portable::toChars(buf, buf + sizeof buf, 123.25);
    // 123.25 needs six characters and the buffer has four. As with std::to_chars, the error
    // returns the end of the buffer; the check for "xxxx" goes further, since the standard leaves
    // the contents unspecified on failure.
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
    EXPECT_EQ(std::string(buf, 4), "xxxx");
}

TEST(FloatChars, ThePortableReadingMatchesTheStandardOne) {
    // Accepted, partly accepted and refused texts, with what follows them.
    const char* texts[] = {"0",
                           "-0",
                           "1",
                           "1.5",
                           "-2.25",
                           ".5",
                           "5.",
                           "1e10",
                           "1E-3",
                           "1e",
                           "1e+",
                           "1.5e3x",
                           "  1",
                           "+1",
                           "-",
                           ".",
                           "abc",
                           "inf",
                           "-inf",
                           "INF",
                           "infinity",
                           "infin",
                           "nan",
                           "-nan",
                           "nan(12)",
                           "nan(",
                           "NaN",
                           "0x1p3",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4.9e-324",
                           "2.5e-324",
                           "1e-310",
                           "0.000",
                           "00012",
                           "1.7976931348623157e308",
                           "3.4028236e38",
                           "1.17549435e-38",
                           "123456789012345678901234567890"};
    for (const char* text : texts) {
        const char* end = text + std::strlen(text);
        // Refused text must leave the target unchanged. None of the texts means -7, so for "abc"
        // both variables must still hold it afterwards.
        double standard = -7.0, portable = -7.0;
        auto a = std::from_chars(text, end, standard);
        auto b = vexa::portable::fromChars(text, end, portable);
        // The offset tells how much was consumed. "1e" has no exponent digits, so reading stops
        // after the 1 at offset 1, and "1.5e3x" stops at 5, before the x.
        EXPECT_EQ(b.ptr - text, a.ptr - text) << text;
        EXPECT_EQ(b.ec, a.ec) << text;
        // NaN is unequal even to itself, so it is compared by kind and sign.
        if (std::isnan(standard)) {
            EXPECT_TRUE(std::isnan(portable)) << text;
            EXPECT_EQ(std::signbit(portable), std::signbit(standard)) << text;
        } else {
            // Comparing texts tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(standardText(portable), standardText(standard)) << text;
        }
        // Floats are read from the text directly, not narrowed from the double, because the ranges
        // differ: 1e-310 is a subnormal double but far below the smallest float.
        float standardF = -7.0f, portableF = -7.0f;
        auto c = std::from_chars(text, end, standardF);
        auto d = vexa::portable::fromChars(text, end, portableF);
        EXPECT_EQ(d.ptr - text, c.ptr - text) << text;
        EXPECT_EQ(d.ec, c.ec) << text;
        if (!std::isnan(standardF)) {
            EXPECT_EQ(standardText(portableF), standardText(standardF)) << text;
        }
    }
    // Every shortest text reads back as its value.
    std::mt19937_64 bits(7);
    for (int i = 0; i < 5000; ++i) {
        const double value = fromBits<double>(bits());
        if (!std::isfinite(value)) continue;
        // The text comes from the standard writer, so a failure here points to the portable reader
        // alone.
        const std::string text = standardText(value);
        double back = 0;
        auto r = vexa::portable::fromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(back, value) << text;
    }
}

} // namespace
