#pragma once
// LabelBMFont: a node that shows a text in a bitmap font (BitmapFont, a ".fnt" file and its
// page images): every glyph is a quad cut from its page, placed by the font's offsets,
// advances and kerning. Lines break at '\n' and, with a width > 0, between words; each line is
// aligned in the label's width. The content size is (width or the widest line, lines x line
// height); the anchor is the centre by default. Node colour and opacity tint the glyphs. It
// retains its font and page textures.

#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextAlignment.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace vexa {

class BitmapFont;
class Texture2D;

class LabelBMFont : public Node {
public:
    /** A label in the font of a .fnt file; null when the font or a page cannot be loaded. */
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0.0f,
                               TextHAlignment alignment = TextHAlignment::LEFT);
    /** A label in a font made elsewhere (BitmapFont::createWithText). */
    static LabelBMFont* createWithFont(const std::string& text, BitmapFont* font, float width = 0.0f,
                                       TextHAlignment alignment = TextHAlignment::LEFT);
    /** A label without a font (shows nothing until setFntFile). */
    static LabelBMFont* create();
    ~LabelBMFont() override;

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /** Changes the font; false (font kept) when it cannot be loaded. */
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    bool setFont(BitmapFont* font);
    BitmapFont* getFont() const { return _font; }
    /** The line width; > 0 wraps lines and aligns them in it, 0 follows the text. */
    void setWidth(float width);
    float getWidth() const { return _width; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return _alignment; }
    /** The font's line height; 0 without a font. */
    float getLineHeight() const;
    int getStringNumLines() const { return _lineCount; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    /** The glyph quads of one page (4 vertices each, bottom-left, bottom-right, top-left,
     *  top-right) in the label's space, white. */
    const std::vector<Vertex2D>& getPageQuads(std::size_t page) const;
    std::size_t getPageCount() const { return _pageQuads.size(); }

    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    LabelBMFont();

private:
    /** The shared end of both creates: l set up and autoreleased when ok, else freed. */
    static LabelBMFont* finishCreate(LabelBMFont* l, bool ok, const std::string& text, float width,
                                     TextHAlignment alignment);
    void updateQuads();

    std::string _text;
    std::string _fntFile;
    BitmapFont* _font = nullptr;    // retained; may be null
    std::vector<Texture2D*> _pages; // retained, by page index; an entry is null when it failed
    float _width = 0.0f;
    TextHAlignment _alignment = TextHAlignment::LEFT;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int _lineCount = 0;
    std::vector<std::vector<Vertex2D>> _pageQuads; // by page
    std::vector<Vertex2D> _tinted;
};

} // namespace vexa
