/*
 * Holds stateless helpers for height and score figures, text splitting and number parsing, and for
 * placing nodes on the screen. The two parsers share one path: trim blanks, check the whole form
 * with isDecimalForm, then let the C library convert, so strtod and strtoll see only text already
 * known to be a plain number. They write out only on success, so a caller's default survives a
 * failure. The screen helpers read the cameras at the time of the call and keep nothing between
 * calls.
 */
#include "game/app/GameHelpers.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/AABB.h"
#include "engine/base/Director.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec3.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>

int pixelHeight2m(float px) {
    // floor rounds down below zero too: 25 px give 2, -5 px give -1. The negated comparison below
    // is also true for NaN, which becomes 0.
    const double m = std::floor(static_cast<double>(px) / 10.0);
    // Out-of-range heights saturate instead of overflowing the conversion.
    if (!(m > static_cast<double>(INT_MIN))) return std::isnan(m) ? 0 : INT_MIN;
    if (m >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(m);
}

float m2PixelHeight(int m) {
    // The double factor keeps a large m from overflowing int.
    return static_cast<float>(m * 10.0);
}

float heightScroeFactor(float px) {
    // The first match wins, so the limits must stay in ascending order.
    if (px <= 60000.0f) return 12.0f;
    if (px <= 80000.0f) return 11.0f;
    if (px <= 100000.0f) return 10.0f;
    if (px <= 150000.0f) return 8.0f;
    return 7.0f;
}

std::string NumCommaStr(unsigned int n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 has 6 left at i =
        // 1 and 3 left at i = 4. The i > 0 test keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::vector<std::string> splitStr(std::string s, std::string sep) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    // An empty separator would never advance the search.
    if (sep.empty()) {
        out.push_back(std::move(s));
        return out;
    }
    // The added separator closes the last field like the others: "a,b" becomes "a,b," and yields
    // "a" and "b".
    s += sep;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t at = s.find(sep, pos);
        if (at == std::string::npos) break;
        out.push_back(s.substr(pos, at - pos));
        pos = at + sep.size();
    }
    return out;
}

namespace {

/** text without the blanks (spaces, tabs) around it. */
std::string_view trimmedBlanks(const std::string& text) {
    // The view points into text and must not outlive it.
    std::string_view v(text);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
        v.remove_suffix(1);
    return v;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/** True when v is [sign] digits [. digits] [e [sign] digits] with a digit before or after the
 *  point: the only form a decimal number takes. */
bool isDecimalForm(std::string_view v, bool wholeOnly) {
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t digits = 0;
    for (; i < v.size() && isDigit(v[i]); ++i)
        ++digits;
    // "12.0" stops at the point with i = 2 of 4, so it is no whole number.
    if (wholeOnly) return digits > 0 && i == v.size();
    if (i < v.size() && v[i] == '.')
        for (++i; i < v.size() && isDigit(v[i]); ++i)
            ++digits;
    // Digits on both sides of the point count together: "5." and ".5" pass, "." fails.
    if (digits == 0) return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        std::size_t exponent = 0;
        for (; i < v.size() && isDigit(v[i]); ++i)
            ++exponent;
        // An exponent mark needs digits after it, so "1e" and "1e+" fail.
        if (exponent == 0) return false;
    }
    // Leftover characters refuse the text: "0x10" stops at the x.
    return i == v.size();
}

} // namespace

bool parseDecimal(const std::string& text, double& out) {
    const std::string_view v = trimmedBlanks(text);
    if (!isDecimalForm(v, false)) return false;
    // strtod on the checked form: it reads the C locale's point, which the game never changes.
    const std::string form(v);
    // strtod sets errno on a range error but does not clear it on success, so an old value must go
    // first.
    errno = 0;
    const double d = std::strtod(form.c_str(), nullptr);
    // ERANGE can also report underflow; the infinity test lets "1e-999" through as a tiny or zero
    // value, while "1e999" is refused.
    if (errno == ERANGE && std::isinf(d)) return false;
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

bool parseDecimalInteger(const std::string& text, long long& out) {
    const std::string_view v = trimmedBlanks(text);
    if (!isDecimalForm(v, true)) return false;
    const std::string form(v);
    errno = 0;
    const long long n = std::strtoll(form.c_str(), nullptr, 10);
    // Beyond the range strtoll returns the nearest limit, itself a valid number, so only errno
    // tells them apart.
    if (errno == ERANGE) return false;
    out = n;
    return true;
}

bool checkNodeIsVisbleInVexaScene(const vexa::Mat4& m, const vexa::Size& size) {
    vexa::Director* director = vexa::Director::peekInstance();
    vexa::Camera* camera = vexa::Camera::getDefaultCamera();
    if (!director || !camera) return false;

    vexa::Rect r(director->getVisibleOrigin(), director->getVisibleSize());
    const float hw = size.width / 2.0f;
    const float hh = size.height / 2.0f;
    const vexa::Vec3 centre = m.transformPoint(vexa::Vec3(hw, hh, 0.0f));
    const vexa::Vec2 c = camera->project(centre);

    // Half the width and height of the transformed box. Opposite corners mirror each other, so two
    // of the four are enough. A 100 x 40 node turned by 90 degrees gives ex = 20 and ey = 50.
    const float ex = std::max(std::fabs(hw * m[0] + hh * m[4]), std::fabs(hw * m[0] - hh * m[4]));
    const float ey = std::max(std::fabs(hw * m[1] + hh * m[5]), std::fabs(hw * m[1] - hh * m[5]));
    // Moving the origin by one extent and growing the size by two widens every side equally, so a
    // node whose centre is just outside still counts.
    r.origin.x -= ex;
    r.origin.y -= ey;
    r.size.width += 2.0f * ex;
    r.size.height += 2.0f * ey;
    return r.containsPoint(c);
}

bool GameCheck3DVisible(const vexa::Scene* scene, const vexa::Mat4& m, const vexa::Size& size) {
    if (!scene) return false;
    // The given scene's own camera is used, so the scene need not be the running one.
    const vexa::Camera* camera = scene->getDefaultCamera();
    if (!camera) return false;
    vexa::AABB box(vexa::Vec3(0.0f, 0.0f, 0.0f), vexa::Vec3(size.width, size.height, 0.0f));
    box.transform(m);
    return camera->isVisibleInFrustum(box);
}

vexa::Vec2 nodeScreenPosition(const vexa::Node* node) {
    if (!node) return vexa::Vec2();
    const vexa::Vec3 world = node->getNodeToWorldTransform().transformPoint(vexa::Vec3());
    const vexa::Camera* camera = vexa::Camera::getDefaultCamera();
    return camera ? camera->project(world) : vexa::Vec2(world.x, world.y);
}

// The result is "" both without a skeleton and with an empty track; callers cannot tell the two
// apart.
std::string spine_getANimationName(const vexa::SkeletonAnimation* skeleton) {
    if (!skeleton) return std::string();
    const vexa::SkeletonTrackEntry* entry = skeleton->getCurrent(0);
    return entry ? entry->getAnimationName() : std::string();
}
