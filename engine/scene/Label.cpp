/*
 * Measures text as soon as it changes but rasterises it only when its pixels are needed. Setters
 * that affect metrics run updateLayout, which renews the content size and marks the texture stale;
 * colour and alignment setters just mark it. The next getTexture, usually from draw, rebuilds the
 * texture, and draw places it in the content box as a single quad. A label is handed out only
 * after its font has opened, and a new font is tested before it replaces the old one.
 */
#include "engine/scene/Label.h"

#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {

// Gives the size the font is opened at: 23.5 becomes 24, while 0.2 or a non-finite size becomes 1.
// The label itself keeps the unrounded value.
int toPixels(float size) {
    if (!std::isfinite(size)) return 1;
    return std::clamp(static_cast<int>(std::lround(size)), 1, FontCache::kMaxPixelSize);
}

} // namespace

Label::Label() = default;

Label::~Label() {
    safeRelease(_texture);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    FontCache* fonts = FontCache::getInstance();
    std::string path = fonts ? fonts->fullPathForFont(fontFile) : std::string();
    if (path.empty()) return nullptr;
    Label* l = new (std::nothrow) Label();
    if (l && l->initWithFont(text, path, fontFile, fontSize, dimensions, hAlign, vAlign)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    FontCache* fonts = FontCache::getInstance();
    if (!fonts) return nullptr;
    std::string name = fontName;
    std::string path = fonts->fullPathForFont(name);
    if (path.empty()) {
        // The name changes along with the path, so getFontName reports the face really in use
        // after a fallback.
        name = FontCache::DEFAULT_FONT;
        path = fonts->fullPathForFont(name);
    }
    if (path.empty()) return nullptr;
    Label* l = new (std::nothrow) Label();
    if (l && l->initWithFont(text, path, name, fontSize, dimensions, hAlign, vAlign)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

Label* Label::create() {
    return createWithSystemFont("", FontCache::DEFAULT_FONT, 24.0f);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Label::initWithFont(const std::string& text, const std::string& fontPath, const std::string& fontName,
                         float fontSize, const Size& dimensions, TextHAlignment hAlign,
                         TextVAlignment vAlign) {
    if (!init()) return false;
    FontCache* fonts = FontCache::getInstance();
    // Opening the font here, before anything is stored, is what makes creation fail for an
    // unusable file.
    if (!fonts || !fonts->getFont(fontPath, toPixels(fontSize), 0)) return false;
    // The fields are written directly instead of through the setters, so the layout runs once, at
    // the end.
    _text = text;
    _fontPath = fontPath;
    _fontName = fontName;
    _fontSize = fontSize;
    _dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    _hAlign = hAlign;
    _vAlign = vAlign;
    updateLayout();
    return true;
}

// ---- metrics -----------------------------------------------------------------------------

Size Label::measureText(const std::string& text, const std::string& fontName, float fontSize, float maxWidth,
                        int outline) {
    FontCache* fonts = FontCache::getInstance();
    if (!fonts) return Size::ZERO;
    TTF_Font* font = fonts->getFont(fonts->fullPathForFont(fontName), toPixels(fontSize), 0);
    if (!font) return Size::ZERO;
    outline = std::clamp(outline, 0, FontCache::kMaxOutline);
    TextLayout layout;
    // The plain font is measured and the outline is allowed for by arithmetic: with maxWidth 100
    // and outline 2 the lines wrap at 96, and a layout of 80 x 20 is reported as 84 x 24.
    layout.layout(font, text, maxWidth > 0.0f ? maxWidth - 2.0f * outline : 0.0f);
    // Without lines the size is zero, not the bare outline margin.
    if (layout.getLines().empty()) return Size::ZERO;
    return Size(static_cast<float>(layout.getWidth() + 2 * outline),
                static_cast<float>(layout.getHeight() + 2 * outline));
}

float Label::getFontLineHeight(const std::string& fontName, float fontSize) {
    FontCache* fonts = FontCache::getInstance();
    if (!fonts) return 0.0f;
    TTF_Font* font = fonts->getFont(fonts->fullPathForFont(fontName), toPixels(fontSize), 0);
    if (!font) return 0.0f;
    TextLayout layout;
    // An empty text is laid out just to read the line height from the result.
    layout.layout(font, std::string(), 0.0f);
    return static_cast<float>(layout.getLineHeight());
}

// ---- setters -----------------------------------------------------------------------------

int Label::pixelSize() const {
    return toPixels(_fontSize);
}

void Label::setString(const std::string& text) {
    // Setting the same text again, for instance once per frame, costs neither a layout nor a new
    // texture.
    if (text == _text) return;
    _text = text;
    updateLayout();
}

bool Label::setFontName(const std::string& fontName) {
    FontCache* fonts = FontCache::getInstance();
    std::string path = fonts ? fonts->fullPathForFont(fontName) : std::string();
    // The new font is tried at the current size before any field changes, so a false result leaves
    // the label as it was.
    if (path.empty() || !fonts->getFont(path, pixelSize(), 0)) return false;
    _fontName = fontName;
    // Two names can resolve to the same file; then the stored name changes and the layout stays
    // valid.
    if (path != _fontPath) {
        _fontPath = path;
        updateLayout();
    }
    return true;
}

void Label::setFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    updateLayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    // Colour does not alter the metrics, so the layout and content size stand and just the pixels
    // are stale.
    _textureDirty = true;
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    outlineSize = std::clamp(outlineSize, 0, FontCache::kMaxOutline);
    // Compared after clamping, so an oversized request that ends at the current outline changes
    // nothing.
    if (color == _outlineColor && outlineSize == _outline) return;
    _outlineColor = color;
    _outline = outlineSize;
    // A full layout is needed because the outline narrows the wrap width and enlarges the text
    // block.
    updateLayout();
}

void Label::disableEffect() {
    if (_outline == 0) return;
    _outline = 0;
    updateLayout();
}

void Label::setDimensions(float width, float height) {
    // A negative or non-finite value becomes 0, which lets that axis follow the text.
    Size d(std::isfinite(width) ? std::max(0.0f, width) : 0.0f,
           std::isfinite(height) ? std::max(0.0f, height) : 0.0f);
    if (d == _dimensions) return;
    _dimensions = d;
    updateLayout();
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == _hAlign && vAlign == _vAlign) return;
    _hAlign = hAlign;
    _vAlign = vAlign;
    // The horizontal alignment is part of the rasterised image, so the image must be made again;
    // the vertical one is applied in draw.
    _textureDirty = true;
}

// ---- layout and texture ------------------------------------------------------------------

void Label::updateLayout() {
    // Measured at once so that the content size is right after every setter; the pixels are
    // made when the label is drawn next.
    TTF_Font* font = FontCache::getInstance()->getFont(_fontPath, pixelSize(), 0);
    // Both outline margins come off the wrap width: 200 with outline 3 leaves 194. The floor of 1
    // matters because 0 means no wrapping, which a box of width 4 with outline 2 would otherwise
    // ask for.
    const float wrap = _dimensions.width > 0.0f ? std::max(1.0f, _dimensions.width - 2.0f * _outline) : 0.0f;
    _layout.layout(font, _text, wrap);
    if (_layout.getLines().empty()) {
        _blockSize = Size::ZERO;
    } else {
        _blockSize = Size(static_cast<float>(_layout.getWidth() + 2 * _outline),
                          static_cast<float>(_layout.getHeight() + 2 * _outline));
    }
    // The axes are chosen separately: dimensions of 300 x 0 around a 180 x 40 block give a content
    // size of 300 x 40.
    setContentSize(Size(_dimensions.width > 0.0f ? _dimensions.width : _blockSize.width,
                        _dimensions.height > 0.0f ? _dimensions.height : _blockSize.height));
    _textureDirty = true;
}

void Label::updateTexture() {
    // Cleared before the early returns, so an empty text or image is not attempted again on each
    // draw until a setter marks the label stale.
    _textureDirty = false;
    safeRelease(_texture);
    if (_layout.getLines().empty()) return;
    FontCache* fonts = FontCache::getInstance();
    TTF_Font* font = fonts->getFont(_fontPath, pixelSize(), 0);
    // The outline needs a second font opened with that outline size; null means the glyphs are
    // drawn without one.
    TTF_Font* outlineFont = _outline > 0 ? fonts->getFont(_fontPath, pixelSize(), _outline) : nullptr;
    // A fixed width is rounded up to whole pixels, so 100.5 gives 101; 0 stands for no fixed
    // width.
    const int width = _dimensions.width > 0.0f ? static_cast<int>(std::ceil(_dimensions.width)) : 0;
    Image img = _layout.rasterize(font, _textColor, outlineFont, _outline, _outlineColor, _hAlign, width);
    if (img.isEmpty()) return;
    _texture = Texture2D::createWithImage(std::move(img), std::string());
    // The label's own reference, given up before the next rebuild or in the destructor.
    safeRetain(_texture);
}

Texture2D* Label::getTexture() {
    if (_textureDirty) updateTexture();
    return _texture;
}

void Label::draw(Renderer* renderer, const Mat4& transform) {
    Texture2D* tex = getTexture();
    if (!tex || !renderer) return;
    const float w = static_cast<float>(tex->getPixelsWide()), h = static_cast<float>(tex->getPixelsHigh());
    const Size& box = getContentSize();
    // The image spans the box's width (or the text's); vertically it sits by the alignment,
    // on whole pixels so that glyphs stay sharp.
    float y = box.height - h;
    // In a box 100 high, an image 41 high sits at y = 59 for top, 30 for centre and 0 for bottom.
    // An image taller than its box gets a negative y for top and hangs out below.
    if (_vAlign == TextVAlignment::CENTER)
        y = std::round((box.height - h) * 0.5f);
    else if (_vAlign == TextVAlignment::BOTTOM)
        y = 0.0f;
    float x = 0.0f;
    // With a fixed width the lines were already aligned inside the image, so shifting it here
    // would align them twice.
    if (_dimensions.width <= 0.0f && w < box.width) {
        if (_hAlign == TextHAlignment::CENTER)
            x = std::round((box.width - w) * 0.5f);
        else if (_hAlign == TextHAlignment::RIGHT)
            x = box.width - w;
    }
    // Node colour and opacity travel in the vertices, so fading or tinting a label needs no new
    // texture.
    const Color4B c(getDisplayedColor(), getDisplayedOpacity());
    Vertex2D q[4];
    // Corners run bottom left, bottom right, top left, top right. The lower ones take v = 1
    // because image rows start at the top while node space points up.
    q[0] = {Vec2(x, y), c, Vec2(0.0f, 1.0f)};
    q[1] = {Vec2(x + w, y), c, Vec2(1.0f, 1.0f)};
    q[2] = {Vec2(x, y + h), c, Vec2(0.0f, 0.0f)};
    q[3] = {Vec2(x + w, y + h), c, Vec2(1.0f, 0.0f)};
    renderer->drawQuads(tex, q, 1, transform, _blendFunc);
}

} // namespace vexa
