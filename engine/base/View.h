#pragma once
// View: the surface the game is shown on. It has a frame size (the window or offscreen surface
// in pixels) and a design resolution with the fixed-width policy: the design width always
// fills the frame, and the visible height follows the frame's aspect ratio. Window size and
// visible size coincide; the visible origin is (0, 0). Owned (retained) by the Director.

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <string>

namespace vexa {

class View : public Ref {
public:
    enum class ResolutionPolicy { FIXED_WIDTH };

    /** A view named name with a 648 x 1080 frame. */
    static View* create(const std::string& name);

    const std::string& getViewName() const { return _name; }

    /** Changes the frame size (pixels); the director recomputes its projection. */
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /** The design size after the policy: (design width, design width x frame aspect). */
    const Size& getDesignResolutionSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    /** Frame pixels per design unit. */
    float getScaleX() const { return _scale; }
    float getScaleY() const { return _scale; }
    /** A frame point (pixels, origin top left) in design units (origin bottom left). */
    Vec2 convertFrameToDesign(const Vec2& framePoint) const;

private:
    View() = default;
    void recompute();

    std::string _name;
    Size _frameSize{648.0f, 1080.0f};
    Size _requestedDesign{648.0f, 1080.0f};
    Size _designSize{648.0f, 1080.0f};
    float _scale = 1.0f;
};

} // namespace vexa
