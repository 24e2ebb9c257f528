#pragma once
// Label: a node that shows a text in a TrueType font (SDL2_ttf; DejaVu by default). The text is
// set in lines (wrapped at the dimensions' width when one is given), aligned in its box and
// rasterised into a texture of its own, made again when the text, font, size, text colour,
// dimensions, alignment or outline change. The content size is the dimensions, or the text's
// size along an axis where the dimension is 0. Node colour and opacity tint the finished text;
// the anchor is the centre by default. Sizes are design units (one pixel each at scale 1).

#include "engine/base/Size.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/TextAlignment.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"

#include <string>

namespace vexa {

class Texture2D;

class Label : public Node {
public:
    /** A label in a font file (see FontCache for how names resolve); null when the font
     *  cannot be found or opened. */
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    /** A label in a face of the system's fonts ("DejaVuSans", "DejaVuSans-Bold"); a missing
     *  face falls back to DejaVuSans. Null only when no font can be opened at all. */
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    /** An empty label in DejaVuSans 24. */
    static Label* create();
    ~Label() override;

    bool init() override;

    // ---- metrics (no label, no drawing) -------------------------------------------------
    /** The size of a text set as a label would set it: the widest line and lines x line
     *  height, wrapped at maxWidth when it is > 0, grown by 2 x outline both ways; Size::ZERO
     *  when the font is unknown. fontName as for createWithTTF / createWithSystemFont (a
     *  face name or a font file). */
    static Size measureText(const std::string& text, const std::string& fontName, float fontSize,
                            float maxWidth = 0.0f, int outline = 0);
    /** The distance from one line's top to the next; 0 when the font is unknown. */
    static float getFontLineHeight(const std::string& fontName, float fontSize);

    // ---- text and font ------------------------------------------------------------------
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /** Changes the font (a face name or a font file); false (font kept) when it is unknown. */
    bool setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    /** Design units; rounded to whole pixels, 1..FontCache::kMaxPixelSize. */
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    /** The colour the glyphs are drawn in (before node colour and opacity tint them). */
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    /** Draws every glyph with an outline of outlineSize pixels in color around it. */
    void enableOutline(const Color4B& color, int outlineSize = 1);
    /** Removes the outline. */
    void disableEffect();
    int getOutlineSize() const { return _outline; }

    // ---- box ----------------------------------------------------------------------------
    /** The box the text is set in; a width > 0 wraps the lines, 0 on an axis follows the text. */
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    void setAlignment(TextHAlignment hAlign) { setAlignment(hAlign, _vAlign); }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, _vAlign); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(_hAlign, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

    int getStringNumLines() const { return static_cast<int>(_layout.getLines().size()); }
    /** The line height of the label's font (design units). */
    float getLineHeight() const { return static_cast<float>(_layout.getLineHeight()); }
    /** The lines as set (for tests and tools). */
    const TextLayout& getLayout() const { return _layout; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    /** The texture of the text (made now when out of date); null for an empty text. */
    Texture2D* getTexture();

    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    Label();
    bool initWithFont(const std::string& text, const std::string& fontPath, const std::string& fontName,
                      float fontSize, const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

private:
    void updateLayout();
    void updateTexture();
    int pixelSize() const;

    std::string _text;
    std::string _fontName = "DejaVuSans";
    std::string _fontPath; // the resolved file
    float _fontSize = 24.0f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outline = 0; // pixels
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    TextLayout _layout;
    Size _blockSize;               // the text's pixels (with outline)
    Texture2D* _texture = nullptr; // retained; null for an empty text
    bool _textureDirty = true;
};

} // namespace vexa
