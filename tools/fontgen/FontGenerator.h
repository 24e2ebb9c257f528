#pragma once
// FontGenerator: renders the glyphs of a FontConfig with SDL_ttf, gives them their fill,
// outline and shadow, packs them into one page image and describes them in the AngelCode
// BMFont text format. One generator makes one font; generate() runs once.

#include "tools/fontgen/FontConfig.h"
#include "tools/imgpack/Image.h"

#include <string>
#include <vector>

namespace fontgen {

/** One glyph of the page, in the terms of a BMFont "char" line. */
struct FontGlyph {
    char32_t id = 0;
    imgpack::PixelRect rect; // on the page; empty for glyphs without pixels (the space)
    int xoffset = 0;         // pen position to the image's left edge, pixels
    int yoffset = 0;         // line top to the image's top edge, pixels, down
    int xadvance = 0;        // pen movement after the glyph, pixels
};

struct FontKerning {
    char32_t first = 0;
    char32_t second = 0;
    int amount = 0; // pixels added to the advance of `first` when `second` follows
};

class FontGenerator {
public:
    /** Renders the font; false with a message when the face cannot be read or lacks a glyph. */
    bool generate(const FontConfig& config, std::string& error);

    const imgpack::Image& page() const { return _page; }
    const std::vector<FontGlyph>& glyphs() const { return _glyphs; }
    const std::vector<FontKerning>& kernings() const { return _kernings; }
    int lineHeight() const { return _lineHeight; }
    int base() const { return _base; }
    /** The .fnt text, naming pageFileName (relative to the .fnt) as page 0. */
    std::string fntText(const std::string& pageFileName) const;

private:
    FontConfig _config;
    std::string _family; // face family name, e.g. "DejaVu Sans"
    bool _bold = false;
    bool _italic = false;
    int _lineHeight = 0; // pixels from one line's top to the next
    int _base = 0;       // pixels from the line top to the baseline
    imgpack::Image _page;
    std::vector<FontGlyph> _glyphs;     // sorted by id
    std::vector<FontKerning> _kernings; // sorted by (first, second)
};

} // namespace fontgen
