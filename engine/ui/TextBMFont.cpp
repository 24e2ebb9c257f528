/*
 * Wraps one bitmap-font label in a widget and keeps the two in step. The setters pass font and
 * text to the label, then have the base recompute the widget's size, for which
 * getVirtualRendererSize reports the label's. A size change comes back through onSizeChanged,
 * which recentres the label. As the label is no child, draw hands it the widget's camera mask,
 * opacity and colour before visiting it.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/scene/LabelBMFont.h"
#include "engine/ui/Helper.h"

#include <new>

namespace vexa::ui {

TextBMFont* TextBMFont::create() {
    TextBMFont* t = new (std::nothrow) TextBMFont();
    if (t && t->init()) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    // The result is dropped: a font that fails to load still gives a widget, with the text set.
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

TextBMFont::~TextBMFont() {
    safeRelease(_label);
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    _label = LabelBMFont::create();
    if (!_label) return false;
    // Paired with the release in the destructor; no parent node holds the label.
    _label->retain();
    _label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    ignoreContentAdaptWithSize(true);
    return true;
}

bool TextBMFont::setFntFile(const std::string& fntFile) {
    const bool ok = _label->setFntFile(fntFile);
    updateContentSizeFromRenderer();
    return ok;
}

const std::string& TextBMFont::getFntFile() const {
    return _label->getFntFile();
}

void TextBMFont::setString(const std::string& text) {
    _label->setString(text);
    updateContentSizeFromRenderer();
}

const std::string& TextBMFont::getString() const {
    return _label->getString();
}

std::size_t TextBMFont::getStringLength() const {
    return Helper::utf8Length(_label->getString());
}

Size TextBMFont::getVirtualRendererSize() const {
    return _label ? _label->getContentSize() : Size();
}

void TextBMFont::onSizeChanged() {
    if (!_label) return;
    const Size& s = getContentSize();
    // With the middle anchor set in init, half the size centres the label: a 200 x 40 box puts it
    // at (100, 20).
    _label->setPosition(s.width * 0.5f, s.height * 0.5f);
}

void TextBMFont::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer || _label->getString().empty()) return;
    if (_label->getCameraMask() != getCameraMask()) _label->setCameraMask(getCameraMask(), false);
    _label->updateDisplayedOpacity(getDisplayedOpacity());
    _label->updateDisplayedColor(getDisplayedColor());
    _label->visit(renderer, transform);
}

Widget* TextBMFont::createCloneInstance() const {
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const TextBMFont*>(model);
    if (!m) return;
    if (!m->_label->getFntFile().empty()) _label->setFntFile(m->_label->getFntFile());
    _label->setString(m->_label->getString());
}

} // namespace vexa::ui
