/*
 * Turns entries of a node's field map into C++ values. The scalar readers look the key up with
 * find() and check its type, while points, sizes and insets go through numbers(), which checks the
 * element count too. Colours are stored as text, so getColor() reads a string and then parses it.
 * No state is kept between calls.
 */
#include "engine/ui/LayoutProps.h"

#include <cstdio>

namespace vexa::ui {

namespace {

// Gives 0 to 15, or -1 for any other character, which parseColor() takes as a refusal.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const Value* find(const ValueMap& fields, const std::string& key) {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
}

// Needs a vector of exactly n numbers. Elements are written as they are checked, so on false out
// may be partly filled: [1, 2, "x", 4] stores two floats before it fails.
bool numbers(const ValueMap& fields, const std::string& key, std::size_t n, float* out) {
    const Value* v = find(fields, key);
    if (!v || v->getType() != Value::Type::VECTOR) return false;
    const ValueVector& vec = v->asValueVector();
    if (vec.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!vec[i].isNumber()) return false;
        out[i] = vec[i].asFloat();
    }
    return true;
}

} // namespace

bool LayoutProps::has(const ValueMap& fields, const std::string& key) {
    return find(fields, key) != nullptr;
}

bool LayoutProps::getBool(const ValueMap& fields, const std::string& key, bool fallback) {
    const Value* v = find(fields, key);
    // Only a real boolean counts; a number such as 1 gives the fallback.
    return v && v->getType() == Value::Type::BOOLEAN ? v->asBool() : fallback;
}

int LayoutProps::getInt(const ValueMap& fields, const std::string& key, int fallback) {
    const Value* v = find(fields, key);
    return v && v->isNumber() ? v->asInt() : fallback;
}

float LayoutProps::getFloat(const ValueMap& fields, const std::string& key, float fallback) {
    const Value* v = find(fields, key);
    return v && v->isNumber() ? v->asFloat() : fallback;
}

std::string LayoutProps::getString(const ValueMap& fields, const std::string& key,
                                   const std::string& fallback) {
    const Value* v = find(fields, key);
    return v && v->isString() ? v->asString() : fallback;
}

Vec2 LayoutProps::getVec2(const ValueMap& fields, const std::string& key, const Vec2& fallback) {
    float f[2];
    return numbers(fields, key, 2, f) ? Vec2(f[0], f[1]) : fallback;
}

Size LayoutProps::getSize(const ValueMap& fields, const std::string& key, const Size& fallback) {
    float f[2];
    return numbers(fields, key, 2, f) ? Size(f[0], f[1]) : fallback;
}

bool LayoutProps::getInsets(const ValueMap& fields, const std::string& key, float out[4]) {
    return numbers(fields, key, 4, out);
}

Color3B LayoutProps::getColor(const ValueMap& fields, const std::string& key, const Color3B& fallback) {
    Color3B c;
    // Text that parseColor() refuses, such as "#fff", gives the fallback.
    return parseColor(getString(fields, key), &c) ? c : fallback;
}

bool LayoutProps::parseColor(const std::string& text, Color3B* out) {
    if (text.size() != 7 || text[0] != '#') return false;
    int d[6];
    // All six digits are checked before out is written, so a bad digit leaves *out untouched.
    for (int i = 0; i < 6; ++i)
        if ((d[i] = hexDigit(text[static_cast<std::size_t>(i) + 1])) < 0) return false;
    // "#ff8000" gives the digits 15, 15, 8, 0, 0, 0 and so the channels 255, 128, 0.
    if (out)
        *out = Color3B(static_cast<uint8_t>(d[0] * 16 + d[1]), static_cast<uint8_t>(d[2] * 16 + d[3]),
                       static_cast<uint8_t>(d[4] * 16 + d[5]));
    return true;
}

std::string LayoutProps::formatColor(const Color3B& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

} // namespace vexa::ui
