/*
 * Holds a percentage and a fill side, and at each draw turns them into a start and an end fraction
 * of the picture, which the image object draws into the widget's box.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa::ui {

LoadingBar* LoadingBar::create() {
    LoadingBar* b = new (std::nothrow) LoadingBar();
    if (b && b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

LoadingBar* LoadingBar::create(const std::string& name, float percent) {
    LoadingBar* b = create();
    if (!b) return nullptr;
    b->loadTexture(name);
    b->setPercent(percent);
    return b;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

bool LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    const bool ok = _image.load(name, type == TextureResType::PLIST ? WidgetImage::Source::FRAME
                                                                    : WidgetImage::Source::FILE);
    // Runs after a failed load too, so the size follows whatever the image holds now.
    updateContentSizeFromRenderer();
    return ok;
}

void LoadingBar::setPercent(float percent) {
    // NaN needs its own test, because std::clamp would hand it back unchanged.
    _percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::setScale9Enabled(bool enabled) {
    _image.setScale9Enabled(enabled);
    if (enabled && isIgnoreContentAdaptWithSize()) {
        // The picture's size is read before adapting is switched off, and becomes the fixed size
        // only if no custom size was set.
        const Size natural = getContentSize();
        ignoreContentAdaptWithSize(false);
        if (getCustomSize().width <= 0 && getCustomSize().height <= 0) setContentSize(natural);
    }
}

void LoadingBar::draw(Renderer* renderer, const Mat4& transform) {
    // At 30 percent LEFT draws the fractions 0 to 0.3 and RIGHT 0.7 to 1; at 0 nothing is drawn.
    const float f = _percent / 100.0f;
    if (f <= 0.0f) return;
    const Size& s = getContentSize();
    const Rect box(0, 0, s.width, s.height);
    if (_direction == Direction::LEFT)
        _image.draw(renderer, transform, box, displayColor(), 0.0f, f);
    else
        _image.draw(renderer, transform, box, displayColor(), 1.0f - f, 1.0f);
}

Widget* LoadingBar::createCloneInstance() const {
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const LoadingBar*>(model);
    if (!m) return;
    _image = m->_image;
    _percent = m->_percent;
    _direction = m->_direction;
}

} // namespace vexa::ui
