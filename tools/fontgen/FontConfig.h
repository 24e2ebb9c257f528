#pragma once
// FontConfig: what hopla-fontgen renders, read from a small text file (format in
// docs/formats.md, "Bitmap fonts"): the TrueType face and size, the glyph set, the fill colour
// or gradient, an optional outline and drop shadow, and the spacing of the glyph page.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct Rgba {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
};

struct FontConfig {
    std::string face;             // path of the TrueType file (made absolute against the font folder)
    int size = 32;                // point size at 72 dpi, i.e. pixels
    std::vector<char32_t> glyphs; // code points, sorted, no duplicates
    // Glyphs that draw a word: the code point's picture is this text set in the face (empty: a
    // glyph that draws nothing and takes no room). Their code points are in glyphs too.
    std::map<char32_t, std::string> words;
    Rgba fillTop;    // fill colour at the top of the tallest glyph
    Rgba fillBottom; // fill colour at the baseline (same as fillTop: no gradient)
    int outline = 0; // outline width in pixels, 0: none
    Rgba outlineColour{0, 0, 0, 255};
    bool shadow = false; // a copy of the outlined glyph under it, shifted by shadowX/Y
    int shadowX = 0;     // pixels, right
    int shadowY = 0;     // pixels, down
    Rgba shadowColour{0, 0, 0, 128};
    int spacing = 0;     // pixels added to every advance (after the outline's own width)
    int padding = 1;     // transparent pixels around each glyph on the page
    int pageWidth = 256; // pixels; grows when a glyph is wider
    int hinting = 0;     // SDL_ttf hinting: 0 normal, 1 light, 2 mono, 3 none
};

/** Most glyphs one font may have (kerning is looked up for every pair). */
inline constexpr size_t kMaxGlyphs = 1024;
/** Neither side of a glyph page may exceed this many pixels. */
inline constexpr int kMaxPageSize = 4096;

/**
 * Parses a configuration; `fileName` only labels the messages ("FILE:LINE: what"). Relative
 * faces are looked up in fontDir. False with one message on the first error.
 */
bool parseFontConfig(const std::string& text, const std::string& fileName, const std::string& fontDir,
                     FontConfig& out, std::string& error);

} // namespace fontgen
