/*
 * Draws a box picture with an optional mark over it and flips the selection when a press is
 * released. The background alone sets the natural size, so loading it refreshes the content size
 * while loading the other four pictures does not. Touch handling is left to Widget first; the
 * toggle and its call-back follow. draw() reads the selection afresh each time, so changing the
 * state needs no further update.
 */
#include "engine/ui/CheckBox.h"

#include <new>

namespace vexa::ui {

namespace {
constexpr uint8_t kDim = 150;
WidgetImage::Source sourceOf(Widget::TextureResType type) {
    // Any type other than PLIST is read as a file name.
    return type == Widget::TextureResType::PLIST ? WidgetImage::Source::FRAME : WidgetImage::Source::FILE;
}
} // namespace

CheckBox* CheckBox::create() {
    CheckBox* c = new (std::nothrow) CheckBox();
    if (c && c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // The short form leaves the selected and disabled pictures empty, so draw() falls back to the
    // background and cross for those looks.
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

bool CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    const bool ok = _background.load(name, sourceOf(type));
    // Runs after a failed load as well, so the size is worked out from what the background holds
    // now.
    updateContentSizeFromRenderer();
    return ok;
}

bool CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    return _backgroundSelected.load(name, sourceOf(type));
}

bool CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    return _cross.load(name, sourceOf(type));
}

bool CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    return _backgroundDisabled.load(name, sourceOf(type));
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    return _crossDisabled.load(name, sourceOf(type));
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    // The click and selection call-backs may remove the box from its parent and drop the last
    // outside reference; this one keeps the members valid until the method returns.
    RefPtr<CheckBox> keep(this);
    // A release inside clicks (the base reports it); the selection changes after the click.
    const bool wasPressed = isHighlighted();
    // The highlight is read before this call because the base class handles the release here and
    // may reset the look. Click listeners run inside it and so still see the old selection.
    Widget::onTouchEnded(touch, event);
    if (!wasPressed) return;
    _selected = !_selected;
    if (_selectCallback) {
        // The copy keeps the running function alive if the listener replaces itself through
        // addEventListener. The selection is already flipped, so isSelected() agrees with the
        // event passed.
        auto cb = _selectCallback;
        cb(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

void CheckBox::draw(Renderer* renderer, const Mat4& transform) {
    const Size& s = getContentSize();
    const Rect box(0, 0, s.width, s.height);
    Color4B color = displayColor();
    const WidgetImage* bg = &_background;
    const WidgetImage* mark = &_cross;
    switch (getBrightStyle()) {
    case BrightStyle::NORMAL:
        break;
    case BrightStyle::HIGHLIGHT:
        // Without a selected picture the box looks the same while pressed; unlike a button it does
        // not zoom.
        if (_backgroundSelected.isLoaded()) bg = &_backgroundSelected;
        break;
    case BrightStyle::DIMMED:
        if (_backgroundDisabled.isLoaded()) bg = &_backgroundDisabled;
        if (_crossDisabled.isLoaded()) mark = &_crossDisabled;
        if (!_backgroundDisabled.isLoaded()) {
            // Integer arithmetic scales each channel by 150/255, so 255 becomes 150 and 100
            // becomes 58. Alpha keeps its value.
            color.r = static_cast<uint8_t>(color.r * kDim / 255);
            color.g = static_cast<uint8_t>(color.g * kDim / 255);
            color.b = static_cast<uint8_t>(color.b * kDim / 255);
        }
        break;
    }
    bg->draw(renderer, transform, box, color);
    if (_selected && mark->isLoaded()) {
        // The mark keeps its own size, centred on the box.
        const Size m = mark->getOriginalSize();
        // A mark larger than the box overhangs evenly: for a box 20 wide and a mark 30 wide, x
        // starts at -5.
        mark->draw(renderer, transform,
                   Rect((s.width - m.width) * 0.5f, (s.height - m.height) * 0.5f, m.width, m.height), color);
    }
}

Widget* CheckBox::createCloneInstance() const {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const CheckBox*>(model);
    if (!m) return;
    _background = m->_background;
    _backgroundSelected = m->_backgroundSelected;
    _cross = m->_cross;
    _backgroundDisabled = m->_backgroundDisabled;
    _crossDisabled = m->_crossDisabled;
    _selected = m->_selected;
    // The copy reports to the same listener, which can tell the boxes apart by the sender it is
    // given.
    _selectCallback = m->_selectCallback;
    // Has to follow the copying of the background, whose size it uses.
    updateContentSizeFromRenderer();
}

} // namespace vexa::ui
