/*
 * Loads one picture and draws it across the widget's content box, each load refreshing the size
 * and scale-9 freeing the size from the picture.
 */
#include "engine/ui/ImageView.h"

#include <new>

namespace vexa::ui {

ImageView* ImageView::create() {
    ImageView* v = new (std::nothrow) ImageView();
    if (v && v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(name, type);
    return v;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    const bool ok = _image.load(name, type == TextureResType::PLIST ? WidgetImage::Source::FRAME
                                                                    : WidgetImage::Source::FILE);
    // Runs after a failed load as well, so the size is worked out again whatever the result.
    updateContentSizeFromRenderer();
    return ok;
}

void ImageView::setScale9Enabled(bool enabled) {
    _image.setScale9Enabled(enabled);
    if (enabled && isIgnoreContentAdaptWithSize()) {
        // Read before the switch, which may change the content size. It becomes the custom size
        // only when neither side was set, so a custom size of 200 by 0 is left alone. Turning
        // scale-9 off does not bring the automatic size back.
        const Size natural = getContentSize();
        ignoreContentAdaptWithSize(false);
        if (getCustomSize().width <= 0 && getCustomSize().height <= 0) setContentSize(natural);
    }
}

void ImageView::draw(Renderer* renderer, const Mat4& transform) {
    const Size& s = getContentSize();
    _image.draw(renderer, transform, Rect(0, 0, s.width, s.height), displayColor());
}

Widget* ImageView::createCloneInstance() const {
    return ImageView::create();
}

void ImageView::copySpecialProperties(const Widget* model) {
    if (const auto* m = dynamic_cast<const ImageView*>(model)) _image = m->_image;
}

} // namespace vexa::ui
