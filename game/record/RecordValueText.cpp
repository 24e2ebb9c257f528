#include "game/record/RecordValueText.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

std::string printfText(const char* format, double value) {
    // "%f" of a huge real is long (1e308 has 309 digits before the point).
    char small[64];
    const int n = std::snprintf(small, sizeof small, format, value);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

} // namespace

std::string recordTextOfBool(bool value) {
    return value ? "true" : "false";
}

bool recordBoolOfText(const std::string& text) {
    return text == "true";
}

std::string recordTextOfInt(int value) {
    return std::to_string(value);
}

int recordIntOfText(const std::string& text) {
    const int64_t v = recordTimeOfText(text);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string recordTextOfFloat(float value) {
    return printfText("%f", static_cast<double>(value));
}

float recordFloatOfText(const std::string& text) {
    const double d = recordDoubleOfText(text);
    // Narrowing a finite real beyond the float range is undefined; such a text can only come
    // from a damaged record, so it reads as the nearest float.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) return d > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(d);
}

std::string recordTextOfDouble(double value) {
    return printfText("%f", value);
}

double recordDoubleOfText(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

std::string recordTextOfTime(int64_t seconds) {
    return std::to_string(static_cast<long long>(seconds));
}

int64_t recordTimeOfText(const std::string& text) {
    // strtoll saturates at the 64-bit range and gives 0 when no digits lead the text.
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}
