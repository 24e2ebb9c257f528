/*
 * Turns floating-point values into their shortest text and back. Writing finds the fewest digits
 * by printing and reading back at growing precision, lays them out in fixed and scientific form
 * and copies the shorter one. Reading scans the number itself to find where it ends, then gives
 * just that piece to the C library. The outer functions use the standard library where its feature
 * macro is set and the portable ones otherwise. Nothing is kept between calls.
 */
#include "engine/base/FloatChars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace vexa {

namespace {

// Ties each type to its own reader: a float read through strtod and then narrowed would be rounded
// twice and could land on a neighbour.
template <class T>
struct Kind;
template <>
struct Kind<double> {
    static constexpr int kMaxDigits = 17; // always enough to read back the same double
    static double read(const char* text) { return std::strtod(text, nullptr); }
};
template <>
struct Kind<float> {
    // Nine significant digits are enough to tell any two floats apart.
    static constexpr int kMaxDigits = 9;
    static float read(const char* text) { return std::strtof(text, nullptr); }
};

/** "d.ddd" digits and a decimal exponent as text printf's %e reads them. */
std::string scientificText(const std::string& digits, int exponent) {
    // digits must not be empty. "125" with exponent -7 becomes "1.25e-07", while a lone "5" gets
    // no point: "5e-07".
    std::string s(1, digits[0]);
    if (digits.size() > 1) s += "." + digits.substr(1);
    char e[16];
    // The sign is written apart from the number so that the padding counts digits only: 7 gives
    // "07" and 100 stays "100".
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return s + e;
}

// Writes the same digits without an exponent. "125" becomes "0.00125" for exponent -3, "12.5" for
// 1 and "12500" for 4.
std::string fixedText(const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (n <= exponent + 1) return digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
}

/** digits +/- 1 in the last place, keeping the count of digits (the exponent moves on a
 *  carry); false when the result would have fewer digits. */
bool bump(std::string& digits, int& exponent, int step) {
    int i = static_cast<int>(digits.size()) - 1;
    if (step > 0) {
        // Nines turn to zeros as the carry moves left: "199" becomes "200".
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            // Only nines were there: "999" is now "000", and the new front digit with one zero
            // dropped gives "100", one power of ten higher.
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
        return true;
    }
    // The borrow runs the other way: "200" becomes "199". "100" would become "099", which is
    // refused; digits is already changed by then, so the caller passes a copy.
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '0')
        digits[static_cast<std::size_t>(i--)] = '9';
    if (i < 0) return false;
    --digits[static_cast<std::size_t>(i)];
    return digits[0] != '0';
}

/** The fewest significant digits that read back as v (finite, > 0), as digits and the decimal
 *  exponent of the first one. Of the candidates with that many digits the nearest is taken:
 *  printf's correctly rounded one, or, where v is a power of two and the gap below it half the
 *  gap above, its neighbour above. */
template <class T>
void shortestDigits(T v, std::string& digits, int& exponent) {
    char buf[64];
    // Precision grows from one digit, so the first match is the shortest. 0.1 matches at once as
    // "1e-01", giving digits "1" and exponent -1.
    for (int p = 1; p <= Kind<T>::kMaxDigits; ++p) {
        // %e counts the digits after the point, hence p - 1. Widening a float to double is exact,
        // so the digits are those of the float's true value.
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
        const char* e = std::strchr(buf, 'e');
        std::string d;
        for (const char* c = buf; c < e; ++c)
            if (*c != '.') d += *c;
        int x = std::atoi(e + 1);
        bool found = Kind<T>::read(buf) == v;
        // The neighbours are tried only when the rounded text fails, the upper one first, and both
        // steps start from the rounded digits.
        for (int step : {+1, -1}) {
            if (found) break;
            std::string n = d;
            int nx = x;
            if (bump(n, nx, step) && Kind<T>::read(scientificText(n, nx).c_str()) == v) {
                d = n;
                x = nx;
                found = true;
            }
        }
        // The last precision is accepted even without a match, so the outputs are set in every
        // case.
        if (found || p == Kind<T>::kMaxDigits) {
            // Trailing zeros would distort the length comparison in the caller. Dropping them
            // leaves the exponent valid, because it belongs to the first digit.
            while (d.size() > 1 && d.back() == '0')
                d.pop_back();
            digits = d;
            exponent = x;
            return;
        }
    }
}

// The text is complete before the buffer is touched, so a range that is too small stays unwritten.
// NaN, infinity and zero are dealt with first because shortestDigits needs a finite value above
// zero.
template <class T>
std::to_chars_result shortestToChars(char* first, char* last, T value) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        // Minus zero compares equal to zero, so only its sign bit can tell them apart.
        text = std::signbit(value) ? "-0" : "0";
    } else {
        std::string digits;
        int exponent = 0;
        shortestDigits(std::fabs(value), digits, exponent);
        std::string fixed = fixedText(digits, exponent);
        std::string scientific = scientificText(digits, exponent);
        // Fixed wins a tie: 10000 takes five characters either way and stays "10000", while 100000
        // becomes "1e+05".
        if (fixed.size() <= scientific.size()) {
            // A whole number written out in full: of the texts that long, the exact value is
            // the nearest, so its own digits stand where the shortest ones would pad zeros.
            if (static_cast<int>(digits.size()) < exponent + 1) {
                char whole[400];
                // For the float 134217728 the shortest digits are "13421773", which padding would
                // turn into 134217730; %.0f prints the exact value at the same length.
                std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
                fixed = whole;
            }
            text = fixed;
        } else {
            text = scientific;
        }
        // A minus lengthens both forms equally, so it can wait until the choice is made.
        if (value < 0) text.insert(text.begin(), '-');
    }
    // No terminating zero is written; on success the returned pointer marks the end of the text.
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// Only the text is folded to lower case, so word must be given in lower case. The length check
// keeps the loop from reading past last.
bool startsWithWord(const char* p, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - p) < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Stores into value only on success. Without a number the result points at first; for a number out
// of range it points past it, so the caller can skip it. A leading "+" or blank counts as no
// number.
template <class T>
std::from_chars_result generalFromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    if (startsWithWord(p, last, "inf")) {
        // The longer word is tested too, so "infinity" is consumed whole, while "info" ends after
        // three characters.
        const char* end = startsWithWord(p, last, "infinity") ? p + 8 : p + 3;
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {end, std::errc()};
    }
    if (startsWithWord(p, last, "nan")) {
        const char* end = p + 3;
        // The bracketed part counts only when it is closed: "nan(12)" is consumed whole, "nan(12"
        // only up to the bracket.
        if (end < last && *end == '(') {
            const char* q = end + 1;
            while (q < last &&
                   (isDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_'))
                ++q;
            if (q < last && *q == ')') end = q + 1;
        }
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
        return {end, std::errc()};
    }
    // anyDigit accepts "5." and ".5" but not a lone "."; nonZero remembers whether the number
    // before its exponent differs from zero.
    bool anyDigit = false;
    bool nonZero = false;
    while (p < last && isDigit(*p)) {
        anyDigit = true;
        nonZero = nonZero || *p != '0';
        ++p;
    }
    if (p < last && *p == '.') {
        ++p;
        while (p < last && isDigit(*p)) {
            anyDigit = true;
            nonZero = nonZero || *p != '0';
            ++p;
        }
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    const char* end = p;
    if (p < last && (*p == 'e' || *p == 'E')) {
        // The exponent belongs to the number only if a digit follows: "2e+" is read as 2 and ends
        // before the "e".
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (q < last && isDigit(*q)) {
            while (q < last && isDigit(*q))
                ++q;
            end = q;
        }
    }
    // Only the matched text is read, so what follows it cannot change the result.
    const std::string text(first, end);
    const T v = Kind<T>::read(text.c_str());
    // A zero result is an underflow only if a nonzero digit was seen: "1e-999" is out of range,
    // "0e5" is plain zero.
    if (std::isinf(v) || (v == 0 && nonZero)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

} // namespace

namespace portable {

std::to_chars_result toChars(char* first, char* last, double value) {
    return shortestToChars(first, last, value);
}

// The float overload must not forward to the double one: 0.1f gives "0.1" here, but widened first
// it would give "0.10000000149011612".
std::to_chars_result toChars(char* first, char* last, float value) {
    return shortestToChars(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return generalFromChars(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return generalFromChars(first, last, value);
}

} // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The standard library has the floating forms.

std::to_chars_result toChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    // Without a format argument std::from_chars uses the general format, so an exponent is
    // optional, as in generalFromChars.
    return std::from_chars(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}

#else

std::to_chars_result toChars(char* first, char* last, double value) {
    // The portable:: qualifier matters: without it this function would call itself.
    return portable::toChars(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, float value) {
    return portable::toChars(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return portable::fromChars(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return portable::fromChars(first, last, value);
}

#endif

} // namespace vexa
