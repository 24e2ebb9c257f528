/*
 * Draws a button as one of three pictures with a title label over it. Loading the normal picture
 * or setting the title text refreshes the content size, for which getVirtualRendererSize supplies
 * the natural size; onSizeChanged then recentres the title. ensureTitle makes the label on the
 * first call that needs it. As the label is not a child, this class itself passes it position,
 * camera mask, opacity and colour. draw() chooses picture, tint and zoom from the bright style and
 * from which pictures are loaded.
 */
#include "engine/ui/Button.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"

#include <new>

namespace vexa::ui {

namespace {
// The darkening of a dimmed picture that has no disabled version.
constexpr uint8_t kDim = 150;
} // namespace

Button* Button::create() {
    Button* b = new (std::nothrow) Button();
    // A failed allocation (null from nothrow new) and a failed init both end at the delete below,
    // which does nothing for null. Only a button that passed init is handed to autorelease.
    if (b && b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

Button::~Button() {
    safeRelease(_title);
}

bool Button::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    const bool ok = _normal.load(name, sourceOf(type));
    // The picture's size is set directly only while both custom sides are unset and the size
    // follows the picture; with a custom size of 200 x 0 this step is skipped.
    if (ok && getCustomSize().width <= 0 && getCustomSize().height <= 0 && isIgnoreContentAdaptWithSize())
        Widget::setContentSize(_normal.getOriginalSize());
    updateContentSizeFromRenderer();
    return ok;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return _pressed.load(name, sourceOf(type));
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return _disabled.load(name, sourceOf(type));
}

void Button::setScale9Enabled(bool enabled) {
    _normal.setScale9Enabled(enabled);
    _pressed.setScale9Enabled(enabled);
    _disabled.setScale9Enabled(enabled);
    // Stretching needs a box whose size is independent of the picture. Turning scale-9 off again
    // does not restore the size mode; the caller does that with ignoreContentAdaptWithSize(true).
    if (enabled) ignoreContentAdaptWithSize(false);
}

void Button::setCapInsets(const WidgetImage::Insets& insets) {
    _normal.setCapInsets(insets);
    _pressed.setCapInsets(insets);
    _disabled.setCapInsets(insets);
}

// The normal picture decides the natural size; without one the title does, and with neither it is
// zero.
Size Button::getVirtualRendererSize() const {
    if (_normal.isLoaded()) return _normal.getOriginalSize();
    if (_title) return _title->getContentSize();
    return Size();
}

// ---- title ------------------------------------------------------------------------------------

Label* Button::ensureTitle() {
    if (!_title) {
        _title = Label::createWithSystemFont("", "DejaVuSans", 24);
        if (!_title) return nullptr;
        _title->retain();
        _title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        _title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        // Size changes that came before the label existed could not place it, so it is centred
        // once here.
        placeTitle();
    }
    return _title;
}

Label* Button::getTitleLabel() {
    return ensureTitle();
}

void Button::placeTitle() {
    if (!_title) return;
    const Size& s = getContentSize();
    _title->setPosition(s.width * 0.5f, s.height * 0.5f);
}

void Button::setTitleText(const std::string& text) {
    // Clearing a title that was never set must not create a label.
    if (text.empty() && !_title) return;
    if (Label* l = ensureTitle()) l->setString(text);
    // Without a normal picture the title gives the button its size, so new text can change it.
    updateContentSizeFromRenderer();
}

std::string Button::getTitleText() const {
    return _title ? _title->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    if (Label* l = ensureTitle()) l->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (!_title) return Color3B::WHITE;
    const Color4B& c = _title->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    if (Label* l = ensureTitle()) l->setFontSize(size);
}

float Button::getTitleFontSize() const {
    // Must match the size ensureTitle gives a new label, so that the answer is the same before and
    // after the label is made; the font name below follows the same rule.
    return _title ? _title->getFontSize() : 24.0f;
}

bool Button::setTitleFontName(const std::string& fontName) {
    Label* l = ensureTitle();
    return l && l->setFontName(fontName);
}

std::string Button::getTitleFontName() const {
    return _title ? _title->getFontName() : std::string("DejaVuSans");
}

void Button::onSizeChanged() {
    placeTitle();
}

// ---- drawing ----------------------------------------------------------------------------------

void Button::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer) return;
    const Size& s = getContentSize();
    Rect box(0, 0, s.width, s.height);
    Color4B color = displayColor();
    const WidgetImage* picture = &_normal;
    float zoom = 1.0f;
    switch (getBrightStyle()) {
    case BrightStyle::NORMAL:
        break;
    case BrightStyle::HIGHLIGHT:
        if (_pressed.isLoaded())
            picture = &_pressed;
        else if (_pressedActionEnabled)
            zoom = 1.0f + _zoomScale;
        break;
    case BrightStyle::DIMMED:
        if (_disabled.isLoaded()) {
            picture = &_disabled;
        } else {
            // The product is computed as int, so it cannot overflow a byte: 200 becomes 200 * 150
            // / 255 = 117. Alpha is left alone.
            color.r = static_cast<uint8_t>(color.r * kDim / 255);
            color.g = static_cast<uint8_t>(color.g * kDim / 255);
            color.b = static_cast<uint8_t>(color.b * kDim / 255);
        }
        break;
    }
    Mat4 t = transform;
    if (zoom != 1.0f) {
        // Zoom about the centre of the box: translate, scale, translate back.
        Mat4 z;
        z.m[0] = zoom;
        z.m[5] = zoom;
        // Keeps the centre fixed: with width 100 and zoom 1.1 the shift is 50 * -0.1 = -5, so x =
        // 0 goes to -5, 50 stays at 50 and 100 goes to 105.
        z.m[12] = s.width * 0.5f * (1.0f - zoom);
        z.m[13] = s.height * 0.5f * (1.0f - zoom);
        t = transform * z;
    }
    picture->draw(renderer, t, box, color);
    if (_title && !_title->getString().empty()) {
        if (_title->getCameraMask() != getCameraMask()) _title->setCameraMask(getCameraMask(), false);
        _title->updateDisplayedOpacity(getDisplayedOpacity());
        // The title takes the tint after any darkening, and the zoomed matrix below, so it dims
        // and grows together with the picture.
        _title->updateDisplayedColor(Color3B(color.r, color.g, color.b));
        _title->visit(renderer, t);
    }
}

// ---- copies -----------------------------------------------------------------------------------

Widget* Button::createCloneInstance() const {
    return Button::create();
}

void Button::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const Button*>(model);
    if (!m) return;
    _normal = m->_normal;
    _pressed = m->_pressed;
    _disabled = m->_disabled;
    _zoomScale = m->_zoomScale;
    _pressedActionEnabled = m->_pressedActionEnabled;
    if (m->_title) {
        // The copy gets a label of its own; sharing the model's would let a change to one button
        // show on the other.
        if (Label* l = ensureTitle()) {
            l->setFontName(m->_title->getFontName());
            l->setFontSize(m->_title->getFontSize());
            l->setTextColor(m->_title->getTextColor());
            if (m->_title->getOutlineSize() > 0)
                l->enableOutline(Color4B::BLACK, m->_title->getOutlineSize());
            l->setString(m->_title->getString());
        }
    }
}

} // namespace vexa::ui
