/*
 * Turns a font name into a file path, and a path into an open SDL2_ttf font. fullPathForFont
 * yields the path that getFont takes, or an empty string, which getFont answers with null. Opened
 * fonts stay in one map, so a pointer from getFont is valid until destroyInstance deletes the
 * cache. A later getInstance then builds a new, empty cache.
 */
#include "engine/render/FontCache.h"

#include "engine/render/RenderFiles.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <sys/stat.h>

#ifndef HOPLA_FONT_DIR
#define HOPLA_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace vexa {

FontCache* FontCache::s_instance = nullptr;

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasFontExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf";
}

} // namespace

FontCache* FontCache::getInstance() {
    if (s_instance) return s_instance;
    FontCache* c = new (std::nothrow) FontCache();
    if (!c) return nullptr;
    // When other code has already started SDL2_ttf, _startedTtf stays false and the destructor
    // leaves TTF_Quit to that code.
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            delete c;
            return nullptr;
        }
        c->_startedTtf = true;
    }
    s_instance = c;
    return s_instance;
}

void FontCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FontCache::~FontCache() {
    // Fonts are closed before TTF_Quit, which shuts down the library they depend on.
    for (auto& [key, font] : _fonts)
        TTF_CloseFont(font);
    _fonts.clear();
    if (_startedTtf) TTF_Quit();
}

std::string FontCache::fullPathForFont(const std::string& fontName) const {
    const std::string dir = HOPLA_FONT_DIR;
    // Recurses once at most, because DEFAULT_FONT is not empty.
    if (fontName.empty()) return fullPathForFont(DEFAULT_FONT);
    if (!hasFontExtension(fontName)) {
        // A face name; never a path outside the font directory.
        if (fontName.find('/') != std::string::npos) return std::string();
        std::string p = dir + "/" + fontName + ".ttf";
        return isRegularFile(p) ? p : std::string();
    }
    if (fontName[0] == '/' && isRegularFile(fontName)) return fontName;
    std::string resolved = RenderFiles::fullPath(fontName);
    if (isRegularFile(resolved)) return resolved;
    // The last resort keeps only the base name: "ui/Title.ttf" is looked up as "Title.ttf" in the
    // font directory.
    std::size_t slash = fontName.find_last_of('/');
    std::string base = slash == std::string::npos ? fontName : fontName.substr(slash + 1);
    std::string p = dir + "/" + base;
    return isRegularFile(p) ? p : std::string();
}

TTF_Font* FontCache::getFont(const std::string& fontPath, int pixelSize, int outline) {
    if (fontPath.empty()) return nullptr;
    // Clamping comes before the key is built, so requests for 600 and 512 pixels share one entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    auto key = std::make_tuple(fontPath, pixelSize, outline);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath.c_str(), pixelSize);
    if (!f) return nullptr;
    // The outline is a setting of the TTF_Font itself, so each width needs its own font and is
    // part of the key.
    if (outline > 0) TTF_SetFontOutline(f, outline);
    _fonts[key] = f;
    return f;
}

} // namespace vexa
