#pragma once
// WindowInput: the pure parts of the window's input, kept apart from the SDL event loop so
// they can be tested: SDL key codes to engine key codes, the tilt that the keyboard and a
// controller stick produce, and window points to design coordinates.

#include "engine/base/EventKeyboard.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/RenderTypes.h"

namespace hoplahost {

/** The engine's code for an SDL key code (SDL_Keycode); KEY_NONE for keys the game never
 *  sees. Escape and Backspace (and the Android-style AC Back key) are the Back key. */
vexa::EventKeyboard::KeyCode engineKeyFor(int sdlKeycode);

/** The x tilt reading made from the keyboard (left/right arrows, A/D) and a controller's
 *  left stick. Held keys ramp the reading up to +-kKeyTilt; released, it ramps back to 0. A
 *  stick beyond its dead zone sets the reading directly. */
class TiltRamp {
public:
    static constexpr double kKeyTilt = 0.6;   // g, a firm tilt of a phone
    static constexpr double kRampUp = 0.1;    // g per frame: full tilt in 6 frames
    static constexpr double kRampDown = 0.15; // g per frame
    static constexpr double kDeadZone = 0.15; // fraction of the stick's travel

    void setKeys(bool left, bool right) {
        _left = left;
        _right = right;
    }
    /** Stick x in -1..1. */
    void setStick(double x) { _stick = x; }
    /** Advances one frame; returns the reading and whether it changed. */
    double step(bool* changed);
    double value() const { return _value; }

private:
    bool _left = false, _right = false;
    double _stick = 0.0;
    double _value = 0.0;
};

/** The widest view aspect (width : height) the game is shown at. The game's width is fixed
 *  and its height follows the window, so a window wider than this would show too little of
 *  the climb: such a window shows the view in a centred area of this aspect instead, with
 *  black bars at the sides (pillar-boxing). */
inline constexpr float kWidestViewAspect = 3.0f / 4.0f;

/** The area of a drawable of pixelSize pixels that the game's view fills: all of it up to
 *  the widest aspect, else a centred area of that aspect and the full height. */
vexa::PixelRect portraitViewArea(const vexa::Size& pixelSize);

/** A point of the window (logical units, origin top left) in design coordinates, for a
 *  window of windowSize logical units drawn at pixelSize pixels (they differ on high-DPI
 *  screens) whose view fills viewArea (pixels, see portraitViewArea), with the design width
 *  filling the area. Points on the bars lie outside 0 .. design width. */
vexa::Vec2 windowToDesign(const vexa::Vec2& windowPoint, const vexa::Size& windowSize,
                          const vexa::Size& pixelSize, const vexa::PixelRect& viewArea,
                          const vexa::Size& designSize);

/** The window size (logical units) that shows the 648 x 1080 design area as large as fits in
 *  90 % of the usable display, in portrait. */
vexa::Size fittingWindowSize(const vexa::Size& usableDisplay);

} // namespace hoplahost
