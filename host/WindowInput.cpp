/*
 * Holds the input and layout arithmetic of the window, free of SDL calls; only SDL's key constants
 * are used. TiltRamp is the one part with state, a reading carried from frame to frame; the other
 * functions depend on their arguments alone.
 */
#include "host/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace hoplahost {

using KeyCode = vexa::EventKeyboard::KeyCode;

KeyCode engineKeyFor(int sdlKeycode) {
    // Letters and digits map by offset, SDLK_c to KEY_A + 2, which relies on both sets of codes
    // running without gaps.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (sdlKeycode - SDLK_a));
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (sdlKeycode - SDLK_0));
    switch (sdlKeycode) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::KEY_BACK;
    case SDLK_SPACE:
        return KeyCode::KEY_SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::KEY_ENTER;
    case SDLK_TAB:
        return KeyCode::KEY_TAB;
    case SDLK_LEFT:
        return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT:
        return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP:
        return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN:
        return KeyCode::KEY_DOWN_ARROW;
    case SDLK_F1:
        return KeyCode::KEY_F1;
    case SDLK_F11:
        return KeyCode::KEY_F11;
    case SDLK_F12:
        return KeyCode::KEY_F12;
    default:
        return KeyCode::KEY_NONE;
    }
}

double TiltRamp::step(bool* changed) {
    const double before = _value;
    if (std::fabs(_stick) > kDeadZone) {
        // Rescale the stick's travel beyond the dead zone to the full reading range.
        double sign = _stick < 0 ? -1.0 : 1.0;
        // The reading starts from 0 at the edge of the dead zone instead of jumping: 0.575 gives
        // (0.575 - 0.15) / 0.85 = 0.5.
        _value = sign * (std::min(1.0, std::fabs(_stick)) - kDeadZone) / (1.0 - kDeadZone);
    } else {
        // Both keys together cancel to 0. Moving towards 0 uses the faster rate: from -0.6 with
        // right held, four steps of 0.15 reach 0, then six of 0.1 reach 0.6.
        double target = (_right ? kKeyTilt : 0.0) - (_left ? kKeyTilt : 0.0);
        if (_value < target)
            _value = std::min(target, _value + (target == 0.0 || _value < 0.0 ? kRampDown : kRampUp));
        else if (_value > target)
            _value = std::max(target, _value - (target == 0.0 || _value > 0.0 ? kRampDown : kRampUp));
        // Clears rounding residue, so a released tilt settles at exactly 0 and stops reporting
        // changes.
        if (std::fabs(_value) < 1e-9) _value = 0.0;
    }
    if (changed) *changed = _value != before;
    return _value;
}

vexa::PixelRect portraitViewArea(const vexa::Size& pixelSize) {
    const int w = static_cast<int>(pixelSize.width), h = static_cast<int>(pixelSize.height);
    if (w <= 0 || h <= 0) return vexa::PixelRect{0, 0, w > 0 ? w : 0, h > 0 ? h : 0};
    const int widest = static_cast<int>(std::lround(static_cast<double>(h) * kWidestViewAspect));
    if (w <= widest) return vexa::PixelRect{0, 0, w, h};
    // A 1600 x 1080 drawable gets a view 810 wide, starting at x = 395.
    return vexa::PixelRect{(w - widest) / 2, 0, widest, h};
}

vexa::Vec2 windowToDesign(const vexa::Vec2& p, const vexa::Size& windowSize, const vexa::Size& pixelSize,
                          const vexa::PixelRect& area, const vexa::Size& designSize) {
    if (windowSize.width <= 0 || windowSize.height <= 0 || area.isEmpty() || designSize.width <= 0)
        return vexa::Vec2::ZERO;
    float px = p.x * pixelSize.width / windowSize.width - static_cast<float>(area.x);
    float py = p.y * pixelSize.height / windowSize.height - static_cast<float>(area.y);
    // Fixed width: the design width fills the area.
    float scale = static_cast<float>(area.w) / designSize.width;
    // The y axis is flipped, as design coordinates start at the bottom.
    return {px / scale, (static_cast<float>(area.h) - py) / scale};
}

vexa::Size fittingWindowSize(const vexa::Size& usable) {
    // A usable 1920 x 1080 gives 972 high and 583 wide.
    float h = std::max(320.0f, std::floor(usable.height * 0.9f));
    float w = std::floor(h * 648.0f / 1080.0f);
    if (w > usable.width * 0.9f && usable.width > 0) {
        w = std::floor(usable.width * 0.9f);
        h = std::floor(w * 1080.0f / 648.0f);
    }
    h = std::min(h, 1080.0f);
    w = std::floor(h * 648.0f / 1080.0f);
    return {w, h};
}

} // namespace hoplahost
