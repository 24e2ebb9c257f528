/*
 * Wraps a Label so that it behaves as a widget. Setters pass their values to the label, and those
 * that can change the text's extent then call updateContentSizeFromRenderer(). In the other
 * direction, a size change reaches fitLabel(), which lays the label out again. Because the label
 * is outside the child tree, draw() hands it the widget's camera mask, opacity and colour before
 * visiting it.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"
#include "engine/ui/Helper.h"

#include <new>

namespace vexa::ui {

Text* Text::create() {
    Text* t = new (std::nothrow) Text();
    if (t && t->init()) {
        t->autorelease();
        return t;
    }
    // Reached with null or with an object whose init() failed; neither was autoreleased, so it is
    // deleted directly.
    delete t;
    return nullptr;
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    // The string goes in last: until then getAutoRenderSize() sees an empty string and returns
    // before measuring.
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

Text::~Text() {
    safeRelease(_label);
}

bool Text::init() {
    if (!Widget::init()) return false;
    _label = Label::createWithSystemFont("", "DejaVuSans", 24);
    if (!_label) return false;
    // Keeps the label alive beyond the current autorelease pool; the destructor releases it.
    _label->retain();
    _label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    ignoreContentAdaptWithSize(true);
    return true;
}

// Dimensions of 0 leave the label unconstrained. With a fixed area of 200 x 50 the label gets
// those dimensions and sits at (100, 25), centred through its middle anchor.
void Text::fitLabel() {
    const Size& s = getContentSize();
    if (isIgnoreContentAdaptWithSize())
        _label->setDimensions(0, 0);
    else
        _label->setDimensions(s.width, s.height);
    _label->setPosition(s.width * 0.5f, s.height * 0.5f);
}

void Text::onSizeChanged() {
    // No label exists until init() has created it, so an earlier size change is ignored.
    if (_label) fitLabel();
}

void Text::setString(const std::string& text) {
    if (text == _label->getString()) return;
    _label->setString(text);
    updateContentSizeFromRenderer();
}

const std::string& Text::getString() const {
    return _label->getString();
}

std::size_t Text::getStringLength() const {
    return Helper::utf8Length(_label->getString());
}

void Text::setFontSize(float size) {
    _label->setFontSize(size);
    updateContentSizeFromRenderer();
}

float Text::getFontSize() const {
    return _label->getFontSize();
}

bool Text::setFontName(const std::string& fontName) {
    const bool ok = _label->setFontName(fontName);
    updateContentSizeFromRenderer();
    return ok;
}

const std::string& Text::getFontName() const {
    return _label->getFontName();
}

void Text::setTextColor(const Color4B& color) {
    _label->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    return _label->getTextColor();
}

void Text::enableOutline(const Color4B& color, int outlineSize) {
    // Kept beside the label's own state so that a clone can be given the same outline colour.
    _outlineColor = color;
    _label->enableOutline(color, outlineSize);
    updateContentSizeFromRenderer();
}

void Text::disableEffect() {
    _label->disableEffect();
    updateContentSizeFromRenderer();
}

void Text::setTextAreaSize(const Size& size) {
    // Must come before the size is set, since fitLabel() reads this mode to choose between the
    // area and no constraint.
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
}

Size Text::getTextAreaSize() const {
    return isIgnoreContentAdaptWithSize() ? Size() : getContentSize();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _label->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return _label->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _label->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return _label->getVerticalAlignment();
}

// Measures with a width of 0 instead of the label's dimensions, so a fixed area does not affect
// the result.
Size Text::getAutoRenderSize() const {
    if (!_label) return Size();
    if (_label->getString().empty()) return Size();
    return Label::measureText(_label->getString(), _label->getFontName(), _label->getFontSize(), 0.0f,
                              _label->getOutlineSize());
}

void Text::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer || _label->getString().empty()) return;
    if (_label->getCameraMask() != getCameraMask()) _label->setCameraMask(getCameraMask(), false);
    _label->updateDisplayedOpacity(getDisplayedOpacity());
    _label->updateDisplayedColor(getDisplayedColor());
    _label->visit(renderer, transform);
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

void Text::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const Text*>(model);
    if (!m) return;
    // Values go straight to the label, bypassing the setters above and their size updates.
    _label->setFontName(m->_label->getFontName());
    _label->setFontSize(m->_label->getFontSize());
    _label->setTextColor(m->_label->getTextColor());
    _label->setAlignment(m->_label->getHorizontalAlignment(), m->_label->getVerticalAlignment());
    _outlineColor = m->_outlineColor;
    if (m->_label->getOutlineSize() > 0) _label->enableOutline(m->_outlineColor, m->_label->getOutlineSize());
    _label->setString(m->_label->getString());
}

} // namespace vexa::ui
