/*
 * Draws each configured glyph as a grey coverage mask, colours it and packs the results into a
 * single page. generate() first checks that the font has the needed characters, then takes glyphs
 * one at a time through mask, ink box, outline, shadow, gradient and crop into a cell. Cells and
 * _glyphs are filled in step, so one index names the same glyph in both until the packed positions
 * are written back. Kerning is read while the font is still open; packing needs only the cells.
 * fntText() merely prints what a successful generate() left in the members.
 */
#include "tools/fontgen/FontGenerator.h"

#include "tools/imgpack/MaxRectsPacker.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace fontgen {

namespace {

using imgpack::Image;
using imgpack::PixelRect;

// A coverage mask, values 0..1, row-major.
struct Mask {
    int w = 0;
    int h = 0;
    std::vector<float> a;
    // Reads outside the mask count as empty, so dilation and the shifted shadow can sample past
    // the edges without bounds checks.
    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[static_cast<size_t>(y) * w + x];
    }
};

// The mask grown by `radius` pixels with a round, anti-aliased edge.
Mask dilate(const Mask& m, int radius) {
    Mask out{m.w, m.h, std::vector<float>(m.a.size(), 0.f)};
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            float best = 0.f;
            for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    const float src = m.at(x + dx, y + dy);
                    if (src <= best) continue;
                    // Full strength up to half a pixel inside the radius, then a linear fall to
                    // nothing half a pixel beyond it: with radius 2, distance 1 gives 1, distance
                    // 2 gives 0.5 and distance 3 gives 0.
                    const float reach = std::clamp(
                        radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.f, 1.f);
                    best = std::max(best, src * reach);
                }
            }
            out.a[static_cast<size_t>(y) * m.w + x] = best;
        }
    }
    return out;
}

struct Pixel {
    float r = 0, g = 0, b = 0, a = 0; // straight alpha, 0..1
};

// Paints the colour (r, g, b) with opacity `alpha` over p (straight alpha "over").
void paintOver(Pixel& p, float r, float g, float b, float alpha) {
    // With no paint over a fully clear pixel outA would be 0 and the divisions below undefined;
    // past this line it is positive.
    if (alpha <= 0.f) return;
    const float outA = alpha + p.a * (1.f - alpha);
    // What remains of the old colour's weight. Painting white at 0.5 over opaque black gives outA
    // 1 and keep 0.5, so each channel becomes 0.5.
    const float keep = p.a * (1.f - alpha);
    p.r = (r * alpha + p.r * keep) / outA;
    p.g = (g * alpha + p.g * keep) / outA;
    p.b = (b * alpha + p.b * keep) / outA;
    p.a = outA;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// The glyph's coverage as rendered by SDL_ttf (one line tall) and where its pen origin lies;
// a word glyph (word not null) is its text set as one line.
bool renderCoverage(TTF_Font* font, char32_t cp, const std::string* word, Mask& mask, int& originX,
                    std::string& error) {
    mask = Mask{};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = nullptr;
    if (word) {
        originX = 0;
        if (word->empty()) return true;
        rendered = TTF_RenderUTF8_Blended(font, word->c_str(), white);
    } else {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
            error = "cannot measure glyph " + hex(cp) + ": " + SDL_GetError();
            return false;
        }
        // SDL_ttf starts the pen at x 0, or further right when the glyph reaches left of its
        // origin.
        originX = std::max(0, -minx);
        rendered = TTF_RenderGlyph32_Blended(font, cp, white);
    }
    if (!rendered) return true; // nothing to draw (a space renders no surface in some versions)
    // RGBA32 fixes the byte order as R, G, B, A on either endianness, so byte 3 of each pixel is
    // the alpha, which is where blended rendering puts the coverage.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        error = "cannot convert glyph " + hex(cp) + ": " + SDL_GetError();
        return false;
    }
    mask.w = rgba->w;
    mask.h = rgba->h;
    mask.a.resize(static_cast<size_t>(mask.w) * mask.h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < mask.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < mask.w; ++x)
            mask.a[static_cast<size_t>(y) * mask.w + x] = row[x * 4 + 3] / 255.f;
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// The code points of a word's UTF-8 text (the configuration checked it).
std::vector<char32_t> decodeWord(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The shift keeps the payload bits of the lead byte: 5, 4 or 3 of them for 2, 3 or 4
        // bytes. C3 A9 yields 3, then 3 << 6 | 0x29, which is U+00E9.
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

// SDL_ttf counts its users, so a generator can start and stop it without disturbing others.
struct TtfSession {
    TtfSession() = default;
    // A copy would call TTF_Quit a second time for a single TTF_Init.
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
    ~TtfSession() {
        if (ok) TTF_Quit();
    }
    bool ok = TTF_Init() == 0;
};

} // namespace

bool FontGenerator::generate(const FontConfig& config, std::string& error) {
    _config = config;
    // Declared before the font is opened and destroyed on return; the font is closed by hand on
    // each path before that, since TTF_Quit must come last.
    TtfSession ttf;
    if (!ttf.ok) {
        error = std::string("cannot start SDL_ttf: ") + SDL_GetError();
        return false;
    }
    TTF_Font* font = TTF_OpenFont(config.face.c_str(), config.size);
    if (!font) {
        error = "cannot open font " + config.face + ": " + SDL_GetError();
        return false;
    }
    const int hinting[] = {TTF_HINTING_NORMAL, TTF_HINTING_LIGHT, TTF_HINTING_MONO, TTF_HINTING_NONE};
    TTF_SetFontHinting(font, hinting[std::clamp(config.hinting, 0, 3)]);
    TTF_SetFontKerning(font, 1);
    _family = TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : "";
    const std::string style = TTF_FontFaceStyleName(font) ? TTF_FontFaceStyleName(font) : "";
    _bold = style.find("Bold") != std::string::npos;
    _italic = style.find("Oblique") != std::string::npos || style.find("Italic") != std::string::npos;
    _lineHeight = TTF_FontLineSkip(font);
    _base = TTF_FontAscent(font);

    // The gradient runs from the top of the tallest glyph down to the baseline.
    int tallest = 1;
    for (char32_t cp : config.glyphs) {
        // A word glyph needs every character of its text; a plain glyph its own.
        std::vector<char32_t> needed{cp};
        if (auto w = config.words.find(cp); w != config.words.end()) needed = decodeWord(w->second);
        for (char32_t c : needed) {
            if (!TTF_GlyphIsProvided32(font, c)) {
                error = "font " + config.face + " has no glyph " + hex(c);
                TTF_CloseFont(font);
                return false;
            }
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
                tallest = std::max(tallest, maxy);
        }
    }
    // In rows from the line top: an ascent of 30 and a tallest glyph of 22 put the gradient
    // between rows 8 and 30. Descenders lie past its end and take the bottom colour.
    const float gradTop = static_cast<float>(_base - tallest);
    const float gradSpan = static_cast<float>(tallest);

    const int r = config.outline;
    const int sx = config.shadow ? config.shadowX : 0, sy = config.shadow ? config.shadowY : 0;
    const int pad = config.padding;
    std::vector<Image> cells; // each glyph with `pad` transparent pixels around it
    _glyphs.clear();
    for (char32_t cp : config.glyphs) {
        Mask cover;
        int originX = 0;
        const auto word = config.words.find(cp);
        const std::string* text = word == config.words.end() ? nullptr : &word->second;
        if (!renderCoverage(font, cp, text, cover, originX, error)) {
            TTF_CloseFont(font);
            return false;
        }
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (text) {
            // A word advances by its set width (an empty word by nothing at all).
            int h = 0;
            if (!text->empty()) TTF_SizeUTF8(font, text->c_str(), &advance, &h);
        } else {
            TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance);
        }
        FontGlyph g;
        g.id = cp;
        // The outline widens the advance once, not per side: advance 20, outline 2 and spacing 1
        // give 23.
        g.xadvance = text && text->empty() ? 0 : advance + r + config.spacing;

        // The ink box of the coverage.
        int x0 = cover.w, y0 = cover.h, x1 = -1, y1 = -1;
        for (int y = 0; y < cover.h; ++y) {
            for (int x = 0; x < cover.w; ++x) {
                if (cover.at(x, y) <= 0.f) continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) {
            _glyphs.push_back(g);
            // An empty cell keeps the indices of cells and _glyphs aligned; the glyph still has
            // its advance.
            cells.emplace_back();
            continue;
        }
        // Canvas: the ink with room for the outline and the shadow on every side.
        const int left = r + std::max(0, -sx), top = r + std::max(0, -sy);
        Mask fill{x1 - x0 + 1 + 2 * r + std::abs(sx), y1 - y0 + 1 + 2 * r + std::abs(sy), {}};
        fill.a.assign(static_cast<size_t>(fill.w) * fill.h, 0.f);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                fill.a[static_cast<size_t>(y - y0 + top) * fill.w + (x - x0 + left)] = cover.at(x, y);
        const Mask body = r > 0 ? dilate(fill, r) : fill;

        std::vector<Pixel> px(fill.a.size());
        for (int y = 0; y < fill.h; ++y) {
            // Maps the canvas row back to its row in the text line and samples at the pixel
            // centre, so the gradient lines up between glyphs of different heights.
            const float lineY = static_cast<float>(y - top + y0) + 0.5f;
            const float t = std::clamp((lineY - gradTop) / gradSpan, 0.f, 1.f);
            const Rgba &c0 = config.fillTop, &c1 = config.fillBottom;
            const float fr = (c0.r + (c1.r - c0.r) * t) / 255.f, fg = (c0.g + (c1.g - c0.g) * t) / 255.f,
                        fb = (c0.b + (c1.b - c0.b) * t) / 255.f, fa = (c0.a + (c1.a - c0.a) * t) / 255.f;
            for (int x = 0; x < fill.w; ++x) {
                Pixel& p = px[static_cast<size_t>(y) * fill.w + x];
                // Layers go from back to front. The shadow is cast by body, so it includes the
                // outline's width.
                if (config.shadow) {
                    const Rgba& s = config.shadowColour;
                    paintOver(p, s.r / 255.f, s.g / 255.f, s.b / 255.f,
                              body.at(x - sx, y - sy) * s.a / 255.f);
                }
                if (r > 0) {
                    const Rgba& o = config.outlineColour;
                    paintOver(p, o.r / 255.f, o.g / 255.f, o.b / 255.f, body.at(x, y) * o.a / 255.f);
                }
                // With an outline, body also covers the inside of the glyph, so a translucent fill
                // shows the outline colour beneath it.
                paintOver(p, fr, fg, fb, fill.at(x, y) * fa);
            }
        }
        Image canvas(fill.w, fill.h);
        for (int y = 0; y < fill.h; ++y) {
            for (int x = 0; x < fill.w; ++x) {
                const Pixel& p = px[static_cast<size_t>(y) * fill.w + x];
                uint8_t* d = canvas.pixel(x, y);
                d[3] = toByte(p.a);
                if (d[3] == 0) continue;
                d[0] = toByte(p.r);
                d[1] = toByte(p.g);
                d[2] = toByte(p.b);
            }
        }
        const PixelRect keep = canvas.opaqueBounds();
        // Ink can still vanish here, for example with a fully transparent fill and neither outline
        // nor shadow; the glyph is then recorded as blank, keeping its advance.
        if (keep.empty()) {
            _glyphs.push_back(g);
            cells.emplace_back();
            continue;
        }
        // Crop and margins are undone so the art lands where the pen expects it. With x0 3,
        // originX 2, left 2 and keep.x 0 the offset is -1: the outline reaches one pixel behind
        // the pen.
        g.xoffset = (x0 - originX) - left + keep.x;
        g.yoffset = y0 - top + keep.y;
        Image cell(keep.w + 2 * pad, keep.h + 2 * pad);
        cell.copyFrom(canvas.crop(keep), pad, pad);
        cell.bleedColour(pad);
        g.rect = {0, 0, keep.w, keep.h};
        _glyphs.push_back(g);
        cells.push_back(std::move(cell));
    }

    _kernings.clear();
    for (char32_t a : config.glyphs) {
        for (char32_t b : config.glyphs) {
            // Words are not kerned against their neighbours.
            if (config.words.count(a) || config.words.count(b)) continue;
            const int amount = TTF_GetFontKerningSizeGlyphs32(font, a, b);
            if (amount != 0) _kernings.push_back({a, b, amount});
        }
    }
    TTF_CloseFont(font);

    // Page: tall glyphs first, then by code point.
    std::vector<size_t> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cells[a].height() > cells[b].height(); });
    // A cell wider than the configured page widens the page, up to the limit checked below.
    int width = config.pageWidth;
    for (const Image& c : cells)
        width = std::max(width, c.width());
    imgpack::MaxRectsPacker packer(width);
    std::vector<PixelRect> placed(cells.size());
    for (size_t i : order) {
        if (cells[i].empty()) continue;
        packer.insert(cells[i].width(), cells[i].height(), placed[i]);
    }
    if (packer.usedHeight() > kMaxPageSize || width > kMaxPageSize) {
        error = "the glyphs do not fit on a page of " + std::to_string(kMaxPageSize) +
                " px (smaller size or fewer glyphs)";
        return false;
    }
    // Cut down to the used area, and at least 1 by 1 so a font of only blank glyphs still has a
    // page image.
    _page = Image(std::max(1, packer.usedWidth()), std::max(1, packer.usedHeight()));
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].empty()) continue;
        _page.copyFrom(cells[i], placed[i].x, placed[i].y);
        // The rectangle skips the padding: a cell placed at x 40 with padding 1 has its art at 41.
        _glyphs[i].rect.x = placed[i].x + pad;
        _glyphs[i].rect.y = placed[i].y + pad;
    }
    return true;
}

std::string FontGenerator::fntText(const std::string& pageFileName) const {
    std::ostringstream o;
    // Each cell brings its own padding, so two neighbours are separated by twice that amount.
    const int sp = 2 * _config.padding;
    o << "info face=\"" << _family << "\" size=" << _config.size << " bold=" << (_bold ? 1 : 0)
      << " italic=" << (_italic ? 1 : 0)
      << " charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
      << " spacing=" << sp << "," << sp << " outline=" << _config.outline << "\n";
    o << "common lineHeight=" << _lineHeight << " base=" << _base << " scaleW=" << _page.width()
      << " scaleH=" << _page.height() << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    o << "page id=0 file=\"" << pageFileName << "\"\n";
    o << "chars count=" << _glyphs.size() << "\n";
    // Blank glyphs get a line too, with a zero-size rectangle, because the reader still needs
    // their advance. Ids are decimal, so A is 65.
    for (const FontGlyph& g : _glyphs) {
        o << "char id=" << static_cast<unsigned>(g.id) << " x=" << g.rect.x << " y=" << g.rect.y
          << " width=" << g.rect.w << " height=" << g.rect.h << " xoffset=" << g.xoffset
          << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    o << "kernings count=" << _kernings.size() << "\n";
    for (const FontKerning& k : _kernings) {
        o << "kerning first=" << static_cast<unsigned>(k.first)
          << " second=" << static_cast<unsigned>(k.second) << " amount=" << k.amount << "\n";
    }
    return o.str();
}

} // namespace fontgen
