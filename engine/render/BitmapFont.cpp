/*
 * Turns the text description of a bitmap font into line metrics, page image paths, glyph
 * rectangles and kerning amounts, and shares fonts loaded from disk through a map keyed by full
 * path. A load goes from the cache lookup to reading the text, then line by line through the tag
 * dispatch, the key=value split and the clamped integer conversion. Page numbering and the glyphs'
 * page references are checked only after the last line, so pages and glyphs may come in any order.
 * A font that fails to parse is deleted and not cached, so the next request reads the file again.
 */
#include "engine/render/BitmapFont.h"

#include "engine/render/RenderFiles.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <sstream>

namespace vexa {

namespace {

// The key=value pairs of one line; values may be quoted ("a b").
std::map<std::string, std::string> parsePairs(const std::string& line, std::size_t from) {
    // A repeated key keeps its last value. For example, face="My Font" size=12 gives "My Font" and
    // "12".
    std::map<std::string, std::string> out;
    std::size_t i = from;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') {
            // A word without '=' is kept with an empty value, which intField treats as missing.
            if (!key.empty()) out[key] = std::string();
            continue;
        }
        ++i; // '='
        std::string value;
        if (i < n && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line as the value.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close < n ? close + 1 : n;
        } else {
            std::size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t')
                ++i;
            value = line.substr(start, i - start);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// A bounded integer field; fallback when it is missing or not a number.
long intField(const std::map<std::string, std::string>& pairs, const char* key, long fallback, long lo,
              long hi) {
    auto it = pairs.find(key);
    if (it == pairs.end() || it->second.empty()) return fallback;
    // strtol reports overflow only through errno, so an old error must be cleared first. Overflow
    // gives the fallback, while a readable number outside the range is clamped; text after the
    // digits is ignored, so "12px" reads as 12.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    if (errno != 0 || end == it->second.c_str()) return fallback;
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

} // namespace

std::map<std::string, BitmapFont*>& BitmapFont::cache() {
    static std::map<std::string, BitmapFont*> fonts;
    return fonts;
}

BitmapFont* BitmapFont::getOrLoad(const std::string& fntFile) {
    const std::string full = RenderFiles::fullPath(fntFile);
    if (full.empty()) return nullptr;
    auto& fonts = cache();
    auto it = fonts.find(full);
    if (it != fonts.end()) return it->second;
    std::string text;
    if (!RenderFiles::readFile(full, text)) return nullptr;
    BitmapFont* f = createWithText(text, RenderFiles::directoryOf(full));
    if (!f) return nullptr;
    // This reference belongs to the cache and is given back in purgeCache; the one from creation
    // is autoreleased.
    f->retain();
    fonts[full] = f;
    return f;
}

BitmapFont* BitmapFont::createWithText(const std::string& fntText, const std::string& directory) {
    BitmapFont* f = new (std::nothrow) BitmapFont();
    if (f && f->parse(fntText, directory)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

// A font retained elsewhere outlives the purge, but the next getOrLoad for its path builds a new
// object.
void BitmapFont::purgeCache() {
    auto& fonts = cache();
    for (auto& [path, f] : fonts)
        f->release();
    fonts.clear();
}

// Writes straight into the members, so it needs a fresh object; after false the font may be half
// filled, and createWithText deletes it.
bool BitmapFont::parse(const std::string& text, const std::string& directory) {
    std::istringstream in(text);
    std::string line;
    std::map<long, std::string> pageFiles;
    long pageCount = -1;
    bool haveCommon = false;
    while (std::getline(in, line)) {
        // getline cuts at '\n' only; with CRLF line ends the '\r' would stick to the last unquoted
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t tagEnd = line.find_first_of(" \t");
        const std::string tag = line.substr(0, tagEnd);
        const std::size_t rest = tagEnd == std::string::npos ? line.size() : tagEnd;
        if (tag == "common") {
            auto p = parsePairs(line, rest);
            _lineHeight = static_cast<int>(intField(p, "lineHeight", 0, 0, 8192));
            _base = static_cast<int>(intField(p, "base", 0, 0, 8192));
            pageCount = intField(p, "pages", -1, 0, kMaxPages);
            haveCommon = true;
        } else if (tag == "page") {
            auto p = parsePairs(line, rest);
            long id = intField(p, "id", -1, -1, kMaxPages);
            auto file = p.find("file");
            // Too large an id was clamped to kMaxPages, one past the last valid id, and is refused
            // here. A bad page line fails the whole font, whereas a char line without a usable id
            // is only skipped.
            if (id < 0 || id >= kMaxPages || file == p.end() || file->second.empty()) return false;
            // Page files are named relative to the font file.
            pageFiles[id] = file->second[0] == '/' ? file->second : directory + file->second;
        } else if (tag == "char") {
            if (_glyphs.size() >= kMaxGlyphs) continue;
            auto p = parsePairs(line, rest);
            long id = intField(p, "id", -1, -1, 0x10FFFF);
            if (id < 0) continue;
            Glyph g;
            g.x = static_cast<int>(intField(p, "x", 0, 0, 16384));
            g.y = static_cast<int>(intField(p, "y", 0, 0, 16384));
            g.width = static_cast<int>(intField(p, "width", 0, 0, 8192));
            g.height = static_cast<int>(intField(p, "height", 0, 0, 8192));
            g.xoffset = static_cast<int>(intField(p, "xoffset", 0, -8192, 8192));
            g.yoffset = static_cast<int>(intField(p, "yoffset", 0, -8192, 8192));
            g.xadvance = static_cast<int>(intField(p, "xadvance", 0, -8192, 8192));
            g.page = static_cast<int>(intField(p, "page", 0, 0, kMaxPages));
            _glyphs[static_cast<char32_t>(id)] = g;
        } else if (tag == "kerning") {
            if (_kernings.size() >= kMaxKernings) continue;
            auto p = parsePairs(line, rest);
            long a = intField(p, "first", -1, -1, 0x10FFFF), b = intField(p, "second", -1, -1, 0x10FFFF);
            if (a < 0 || b < 0) continue;
            long amount = intField(p, "amount", 0, -8192, 8192);
            // The first code point fills the upper 32 bits: 65 then 86 gives 0x0000004100000056.
            // getKerning must build its key the same way.
            _kernings[(static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b)] = static_cast<int>(amount);
        }
    }
    if (!haveCommon || _lineHeight <= 0 || pageFiles.empty()) return false;
    // Pages are numbered 0..n-1 without gaps.
    const long n = pageCount > 0 ? pageCount : static_cast<long>(pageFiles.size());
    // With pages=2 and ids 0 and 2, the lookup of page 1 fails and so does the font.
    for (long i = 0; i < n; ++i) {
        auto it = pageFiles.find(i);
        if (it == pageFiles.end()) return false;
        _pages.push_back(it->second);
    }
    // Glyphs on pages the font does not have cannot be drawn.
    for (auto it = _glyphs.begin(); it != _glyphs.end();) {
        if (it->second.page >= static_cast<int>(_pages.size()))
            it = _glyphs.erase(it);
        else
            ++it;
    }
    return true;
}

// The pointer leads into the font's own table, so it must not be used after the font is gone.
const BitmapFont::Glyph* BitmapFont::getGlyph(char32_t codePoint) const {
    auto it = _glyphs.find(codePoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

// The order of the pair matters; a pair without an entry gives 0.
int BitmapFont::getKerning(char32_t first, char32_t second) const {
    if (_kernings.empty()) return 0;
    auto it = _kernings.find((static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second));
    return it == _kernings.end() ? 0 : it->second;
}

} // namespace vexa
