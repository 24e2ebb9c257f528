#include "engine/render/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vexa {

namespace {

// The largest text picture made: a texture side, and a few full screens of pixels. A longer
// text (a hostile layout's, at the largest font size) is measured but left blank rather than
// asking for gigabytes.
constexpr int kMaxImageSide = 16384;
constexpr std::size_t kMaxImageBytes = 64u * 1024u * 1024u;

int measure(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2) return 2;
    return 1;
}

// Breaks one word wider than maxWidth between characters; the last piece is returned, the
// full ones go to lines.
std::string breakWord(TTF_Font* font, const std::string& word, int maxWidth,
                      std::vector<TextLayout::Line>& lines) {
    std::string piece;
    for (std::size_t i = 0; i < word.size();) {
        std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string next = piece + word.substr(i, n);
        if (!piece.empty() && measure(font, next) > maxWidth) {
            lines.push_back({piece, measure(font, piece)});
            piece = word.substr(i, n);
        } else {
            piece = std::move(next);
        }
        i += n;
    }
    return piece;
}

void wrapParagraph(TTF_Font* font, const std::string& para, int maxWidth,
                   std::vector<TextLayout::Line>& lines) {
    if (maxWidth <= 0) {
        lines.push_back({para, measure(font, para)});
        return;
    }
    std::string line;
    bool lineHasWord = false;
    std::size_t i = 0;
    while (i < para.size()) {
        std::size_t spaceEnd = i;
        while (spaceEnd < para.size() && para[spaceEnd] == ' ')
            ++spaceEnd;
        std::size_t wordEnd = spaceEnd;
        while (wordEnd < para.size() && para[wordEnd] != ' ')
            ++wordEnd;
        const std::string spaces = para.substr(i, spaceEnd - i);
        const std::string word = para.substr(spaceEnd, wordEnd - spaceEnd);
        i = wordEnd;
        if (word.empty()) {
            // Trailing blanks stay on the line while they fit in the box.
            if (measure(font, line + spaces) <= maxWidth) line += spaces;
            continue;
        }
        const std::string candidate = line + spaces + word;
        if (measure(font, candidate) <= maxWidth) {
            line = candidate;
            lineHasWord = true;
            continue;
        }
        // The blanks at a break are dropped.
        if (lineHasWord) lines.push_back({line, measure(font, line)});
        line = measure(font, word) <= maxWidth ? word : breakWord(font, word, maxWidth, lines);
        lineHasWord = true;
    }
    lines.push_back({line, measure(font, line)});
}

// Draws src (any format) at (x, y) over dst (RGBA, straight alpha) with the "over" rule.
void composite(SDL_Surface* src, Image& dst, int x, int y) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    std::vector<uint8_t>& out = dst.getPixels();
    const int w = dst.getWidth(), h = dst.getHeight();
    for (int row = 0; row < s->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= h) continue;
        const uint8_t* sp = static_cast<const uint8_t*>(s->pixels) + static_cast<std::size_t>(row) * s->pitch;
        for (int col = 0; col < s->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= w) continue;
            const uint8_t* p = sp + col * 4;
            const unsigned sa = p[3];
            if (sa == 0) continue;
            uint8_t* d = out.data() + (static_cast<std::size_t>(ty) * w + tx) * 4;
            const unsigned da = d[3];
            // out.a = sa + da (1 - sa); out.rgb = (s.rgb sa + d.rgb da (1 - sa)) / out.a
            const unsigned oa255 = sa * 255 + da * (255 - sa); // alpha x 255
            if (oa255 == 0) continue;
            for (int c = 0; c < 3; ++c) {
                const unsigned num = p[c] * sa * 255 + d[c] * da * (255 - sa);
                d[c] = static_cast<uint8_t>((num + oa255 / 2) / oa255);
            }
            d[3] = static_cast<uint8_t>((oa255 + 127) / 255);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

} // namespace

bool TextLayout::layout(TTF_Font* font, const std::string& text, float maxWidth) {
    _lines.clear();
    _width = 0;
    _lineHeight = 0;
    if (!font) return false;
    _lineHeight = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
    if (text.empty()) return true;
    // Wrap widths below one pixel cannot hold anything; treat them as "no wrap".
    const int wrap = maxWidth >= 1.0f ? static_cast<int>(std::floor(std::min(maxWidth, 1e6f))) : 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        wrapParagraph(font, para, wrap, _lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (const Line& l : _lines)
        _width = std::max(_width, l.width);
    return true;
}

Image TextLayout::rasterize(TTF_Font* font, const Color4B& color, TTF_Font* outlineFont, int outline,
                            const Color4B& outlineColor, TextHAlignment align, int imageWidth) const {
    if (!font || _lines.empty()) return Image();
    if (!outlineFont) outline = 0;
    const int w = std::max(imageWidth, _width + 2 * outline);
    const int h = getHeight() + 2 * outline;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 > kMaxImageBytes)
        return Image();
    Image img(w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 4, 0));
    const SDL_Color fill{color.r, color.g, color.b, color.a};
    const SDL_Color edge{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a};
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const Line& line = _lines[i];
        if (line.text.empty()) continue;
        const int lineW = line.width + 2 * outline;
        int x = 0;
        if (align == TextHAlignment::CENTER)
            x = (w - lineW) / 2;
        else if (align == TextHAlignment::RIGHT)
            x = w - lineW;
        const int y = static_cast<int>(i) * _lineHeight;
        if (outline > 0) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(outlineFont, line.text.c_str(), edge)) {
                composite(s, img, x, y);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.text.c_str(), fill)) {
            composite(s, img, x + outline, y + outline);
            SDL_FreeSurface(s);
        }
    }
    return img;
}

} // namespace vexa
