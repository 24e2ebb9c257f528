#pragma once
// BitmapFont: a parsed bitmap font in the BMFont text format (".fnt", see docs/formats.md,
// "Bitmap fonts"): the line height and baseline, the glyph rectangles on the page images with
// their offsets and advances, and the kerning pairs. The page images are named by full path and
// loaded through the texture cache by the labels that draw them. Fonts are reference counted
// and cached by the full path of their file (getOrLoad / purgeCache); main thread only.

#include "engine/base/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexa {

class BitmapFont : public Ref {
public:
    struct Glyph {
        int x = 0, y = 0;          // on the page, pixels, origin top left
        int width = 0, height = 0; // pixels; 0 for glyphs without pixels (the space)
        int xoffset = 0;           // pen position to the image's left edge
        int yoffset = 0;           // line top to the image's top edge, down
        int xadvance = 0;          // pen movement after the glyph
        int page = 0;              // index into getPageFiles()
    };

    /** Limits that bound what a damaged file can make us allocate. */
    static constexpr int kMaxPages = 64;
    static constexpr std::size_t kMaxGlyphs = 65536;
    static constexpr std::size_t kMaxKernings = 1u << 20;

    /** The font of a .fnt file, parsed on first use and cached by full path; null when the
     *  file is missing or malformed (no line height, no page, a page without a file). */
    static BitmapFont* getOrLoad(const std::string& fntFile);
    /** Parses .fnt text whose page files are relative to directory (ends with '/' or is
     *  empty); null when it is malformed. Not cached. */
    static BitmapFont* createWithText(const std::string& fntText, const std::string& directory);
    /** Forgets every cached font (labels keep the fonts they hold). */
    static void purgeCache();

    /** The glyph of a code point, or null when the font lacks it. */
    const Glyph* getGlyph(char32_t codePoint) const;
    /** Pixels added to the advance of first when second follows. */
    int getKerning(char32_t first, char32_t second) const;
    int getLineHeight() const { return _lineHeight; }
    int getBase() const { return _base; }
    /** Full paths of the page images, by page index. */
    const std::vector<std::string>& getPageFiles() const { return _pages; }
    std::size_t getGlyphCount() const { return _glyphs.size(); }

private:
    BitmapFont() = default;
    bool parse(const std::string& text, const std::string& directory);

    int _lineHeight = 0;
    int _base = 0;
    std::vector<std::string> _pages;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<uint64_t, int> _kernings; // (first << 32 | second) -> amount

    static std::map<std::string, BitmapFont*>& cache(); // retained
};

} // namespace vexa
