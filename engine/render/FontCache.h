#pragma once
// FontCache: the TrueType fonts that labels draw and measure with, opened with SDL2_ttf on
// first use and kept by (file, pixel size, outline width) until the cache is destroyed. Font
// names resolve to files: a face name such as "DejaVuSans" or "DejaVuSans-Bold" is a file of
// the DejaVu install directory; a ".ttf" / ".otf" name is taken as a path (absolute, or through
// the content resolver), else as a file of the DejaVu directory with that base name. One
// shared instance (getInstance / destroyInstance), main thread only.

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace vexa {

class FontCache {
public:
    /** The face used when a label names none (and by system-font labels whose face is missing). */
    static constexpr const char* DEFAULT_FONT = "DejaVuSans";
    /** Pixel sizes are clamped to 1..kMaxPixelSize; outlines to 0..kMaxOutline. */
    static constexpr int kMaxPixelSize = 512;
    static constexpr int kMaxOutline = 32;

    /** Null only when SDL2_ttf cannot start. */
    static FontCache* getInstance();
    static void destroyInstance();

    /** The font file a name stands for; "" when there is none. */
    std::string fullPathForFont(const std::string& fontName) const;
    /** The font of that file at a pixel size, drawing glyph outlines outline pixels wide when
     *  outline > 0; owned by the cache; null when it cannot be opened. */
    TTF_Font* getFont(const std::string& fontPath, int pixelSize, int outline);
    std::size_t getFontCount() const { return _fonts.size(); }

private:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    std::map<std::tuple<std::string, int, int>, TTF_Font*> _fonts; // owned
    bool _startedTtf = false; // this cache called TTF_Init and calls TTF_Quit

    static FontCache* s_instance;
};

} // namespace vexa
