/*
 * Turns the text of a font configuration into a FontConfig, one key per line. parseFontConfig
 * takes the first word of each line as the key and leaves numbers, colours, code points and UTF-8
 * to the small parsers before it. Values gather in a local config, where glyph code points pile up
 * unordered and with duplicates. After the last line the glyph set is sorted, made unique and
 * checked against the limit. Only then is the caller's config assigned, so a failed parse leaves
 * it as it was.
 */
#include "tools/fontgen/FontConfig.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace fontgen {

namespace {

// Accepts t only if the whole string is one decimal number within lo..hi. from_chars stops at the
// first character it can't use, so the r.ptr test is what rejects "12px"; empty and overflowing
// input come back as an error code. out changes only on success.
bool parseInt(const std::string& t, int lo, int hi, int& out) {
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseColour(const std::string& t, Rgba& out) {
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // One pass per pair of hex digits: three for #rrggbb, four for #rrggbbaa. With three, v[3]
    // keeps its 255, so "#ff8000" becomes 255, 128, 0, 255 (opaque).
    for (size_t i = 0; i * 2 + 1 < t.size(); ++i) {
        const auto r = std::from_chars(t.data() + 1 + i * 2, t.data() + 3 + i * 2, v[i], 16);
        // A pair such as "1g" parses as 1 without an error code, so the end pointer must be
        // checked too.
        if (r.ec != std::errc() || r.ptr != t.data() + 3 + i * 2) return false;
    }
    out = {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
           static_cast<uint8_t>(v[3])};
    return true;
}

bool parseCodePoint(const std::string& t, char32_t& out) {
    if (t.size() < 3 || (t[0] != 'U' && t[0] != 'u') || t[1] != '+') return false;
    unsigned v = 0;
    const auto r = std::from_chars(t.data() + 2, t.data() + t.size(), v, 16);
    // Surrogates D800..DFFF are not characters in their own right, so they are refused along with
    // values past the last Unicode code point.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return false;
    out = v;
    return true;
}

// Appends the code points of UTF-8 text; false on a malformed sequence.
bool decodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length. 0 marks a byte that can't start
        // a sequence, such as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // least, indexed by length, catches overlong forms: C0 80 decodes to 0, below the 0x80
        // that a two-byte sequence must reach.
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return true;
}

std::string trim(const std::string& s) {
    // "\r" counts as blank so that files with CRLF line ends parse the same, since getline removes
    // only the "\n".
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

} // namespace

bool parseFontConfig(const std::string& text, const std::string& fileName, const std::string& fontDir,
                     FontConfig& out, std::string& error) {
    FontConfig cfg;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Returns false so that callers can report and leave in one statement. It reads lineNo by
    // reference, so the message carries the line being parsed at that moment.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // Only a '#' that starts the line makes a comment; later ones must survive because colours
        // begin with it.
        if (line.empty() || line[0] == '#') continue;
        const size_t sp = line.find_first_of(" \t");
        const std::string key = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? std::string() : trim(line.substr(sp));
        if (key == "word") {
            // "word C TEXT": the character C draws TEXT (the rest of the line, or the text
            // between double quotes; nothing after C is an empty glyph).
            std::vector<char32_t> cp;
            const size_t gap = rest.find_first_of(" \t");
            const std::string first = rest.substr(0, gap);
            if (first.empty() || !decodeUtf8(first, cp) || cp.size() != 1)
                return fail("word takes one character, then the text it draws");
            // For the line: word C "Collect ", first is C and text still has its quotes here;
            // removing them leaves Collect with its trailing blank.
            std::string text = gap == std::string::npos ? std::string() : trim(rest.substr(gap));
            // Quotes keep blanks at the ends of the word ("Collect ").
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            std::vector<char32_t> check;
            if (!text.empty() && !decodeUtf8(text, check)) return fail("word text is not valid UTF-8");
            if (cfg.words.count(cp[0])) return fail("word " + first + " is given twice");
            cfg.words[cp[0]] = text;
            // The code point must also join the glyph set. If ascii or chars adds it as well, the
            // duplicate goes at the end and the word still stands in the map.
            cfg.glyphs.push_back(cp[0]);
            continue;
        }
        if (key == "chars") {
            // The rest of the line is taken as it stands, '#' included.
            if (rest.empty()) return fail("chars needs at least one character");
            // Blanks between characters count as glyphs: "chars A B" adds A, space and B. Blanks
            // at the ends were trimmed earlier.
            if (!decodeUtf8(rest, cfg.glyphs)) return fail("chars is not valid UTF-8");
            continue;
        }
        std::vector<std::string> v;
        {
            std::istringstream words(rest);
            std::string w;
            while (words >> w)
                v.push_back(w);
        }
        // Checks the exact value count and reports a mismatch itself, so callers just return
        // false. It must run before v is indexed.
        auto want = [&](size_t n) {
            return v.size() == n ? true : fail(key + " takes " + std::to_string(n) + " value(s)");
        };
        if (key == "face") {
            if (!want(1)) return false;
            // v[0][0] exists because want(1) has passed and stream extraction never yields an
            // empty word.
            cfg.face = v[0][0] == '/' ? v[0] : fontDir + "/" + v[0];
        } else if (key == "size") {
            if (!want(1)) return false;
            if (!parseInt(v[0], 4, 256, cfg.size)) return fail("size must be 4..256");
        } else if (key == "ascii") {
            if (!want(0)) return false;
            for (char32_t c = 32; c <= 126; ++c)
                cfg.glyphs.push_back(c);
        } else if (key == "space") {
            if (!want(0)) return false;
            cfg.glyphs.push_back(U' ');
        } else if (key == "range") {
            if (!want(2)) return false;
            char32_t a = 0, b = 0;
            // b < a is tested before the subtraction, which is unsigned and would wrap. Both ends
            // are included, so U+0041 U+0043 adds three glyphs.
            if (!parseCodePoint(v[0], a) || !parseCodePoint(v[1], b) || b < a || b - a > 4096)
                return fail("range takes two code points U+XXXX U+YYYY, first <= last, at most 4096 apart");
            for (char32_t c = a; c <= b; ++c)
                cfg.glyphs.push_back(c);
        } else if (key == "fill") {
            if (!want(1)) return false;
            if (!parseColour(v[0], cfg.fillTop)) return fail("fill takes a colour #rrggbb or #rrggbbaa");
            // Setting both ends gives a flat colour and also cancels an earlier gradient line; the
            // last of the two keys wins.
            cfg.fillBottom = cfg.fillTop;
        } else if (key == "gradient") {
            if (!want(2)) return false;
            if (!parseColour(v[0], cfg.fillTop) || !parseColour(v[1], cfg.fillBottom))
                return fail("gradient takes two colours, top and bottom");
        } else if (key == "outline") {
            if (!want(2)) return false;
            if (!parseInt(v[0], 0, 16, cfg.outline)) return fail("outline width must be 0..16");
            if (!parseColour(v[1], cfg.outlineColour))
                return fail("outline colour must be #rrggbb or #rrggbbaa");
        } else if (key == "shadow") {
            if (!want(3)) return false;
            if (!parseInt(v[0], -16, 16, cfg.shadowX) || !parseInt(v[1], -16, 16, cfg.shadowY))
                return fail("shadow offsets must be -16..16");
            if (!parseColour(v[2], cfg.shadowColour))
                return fail("shadow colour must be #rrggbb or #rrggbbaa");
            cfg.shadow = true;
        } else if (key == "spacing") {
            if (!want(1)) return false;
            if (!parseInt(v[0], -16, 64, cfg.spacing)) return fail("spacing must be -16..64");
        } else if (key == "padding") {
            if (!want(1)) return false;
            if (!parseInt(v[0], 0, 8, cfg.padding)) return fail("padding must be 0..8");
        } else if (key == "page_width") {
            if (!want(1)) return false;
            if (!parseInt(v[0], 16, 4096, cfg.pageWidth)) return fail("page_width must be 16..4096");
        } else if (key == "hinting") {
            if (!want(1)) return false;
            const char* names[] = {"normal", "light", "mono", "none"};
            const auto it = std::find(std::begin(names), std::end(names), v[0]);
            if (it == std::end(names)) return fail("hinting is normal, light, mono or none");
            // The position in names is the stored hinting number, so the order must match the
            // values listed at FontConfig::hinting.
            cfg.hinting = static_cast<int>(it - std::begin(names));
        } else {
            return fail("unknown key '" + key + "'");
        }
    }
    // For faults of the file as a whole, where a line number would mislead.
    auto failFile = [&](const std::string& what) {
        error = fileName + ": " + what;
        return false;
    };
    if (cfg.face.empty()) return failFile("no face given");
    // unique drops only neighbouring duplicates, so the sort must come first. "ascii" followed by
    // "space" adds U+0020 twice and keeps one; the glyph limit then counts distinct code points.
    std::sort(cfg.glyphs.begin(), cfg.glyphs.end());
    cfg.glyphs.erase(std::unique(cfg.glyphs.begin(), cfg.glyphs.end()), cfg.glyphs.end());
    if (cfg.glyphs.empty()) return failFile("no glyphs given (ascii, space, chars or range)");
    if (cfg.glyphs.size() > kMaxGlyphs)
        return failFile("more than " + std::to_string(kMaxGlyphs) + " glyphs");
    out = cfg;
    return true;
}

} // namespace fontgen
