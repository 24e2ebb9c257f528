/*
 * Derives one scale and the visible design size from the frame and the requested design width,
 * then tells the Director about changes. Both setters recompute first, so the Director sees
 * finished values.
 */
#include "engine/base/View.h"

#include "engine/base/Director.h"

#include <new>

namespace vexa {

View* View::create(const std::string& name) {
    View* v = new (std::nothrow) View();
    if (!v) return nullptr;
    v->_name = name;
    v->recompute();
    v->autorelease();
    return v;
}

void View::recompute() {
    if (_frameSize.width <= 0.0f || _frameSize.height <= 0.0f || _requestedDesign.width <= 0.0f) return;
    // A 1296 x 2160 frame with design width 648 gives scale 2 and visible height 1080; the
    // requested height does not enter.
    _scale = _frameSize.width / _requestedDesign.width;
    _designSize = Size(_requestedDesign.width, _frameSize.height / _scale);
}

void View::setFrameSize(float width, float height) {
    if (width <= 0.0f || height <= 0.0f) return;
    Size old = _frameSize;
    _frameSize = Size(width, height);
    recompute();
    if (old != _frameSize) Director::getInstance()->onViewChanged(this);
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    (void)policy; // the game uses only the fixed-width policy
    if (width <= 0.0f || height <= 0.0f) return;
    _requestedDesign = Size(width, height);
    recompute();
    Director::getInstance()->onViewChanged(this);
}

Vec2 View::convertFrameToDesign(const Vec2& framePoint) const {
    // Subtracting from the frame height flips y: at that scale, frame point (0, 2160) becomes (0,
    // 0).
    return {framePoint.x / _scale, (_frameSize.height - framePoint.y) / _scale};
}

} // namespace vexa
