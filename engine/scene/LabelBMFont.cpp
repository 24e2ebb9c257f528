/*
 * Lays out a UTF-8 string as textured quads, grouped by font page, and hands them to the renderer.
 * updateQuads does the whole layout: it decodes the text, splits it at newlines, has wrapParagraph
 * break it to the width, sizes the node and places the glyphs. The setters for text, font, width
 * and alignment run it at once after a change, so quads, line count and content size agree before
 * draw. draw applies the node's colour to a copy, so a colour change needs no new layout.
 * advanceOf and updateQuads move the pen by the same rules and must change together.
 */
#include "engine/scene/LabelBMFont.h"

#include "engine/base/Director.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {

// Code points of UTF-8 text; a malformed byte counts as U+FFFD.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n counts the continuation bytes still to come and cp starts with the payload bits of the
        // lead byte. For C3 A9, cp starts as 3 with n = 1, and the loop makes (3 << 6) | 0x29 =
        // 0xE9.
        int n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string is malformed too: with n = 1 and i at the
        // last byte, i + 1 equals the size and ok is false.
        bool ok = i + static_cast<std::size_t>(n) < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skipping just the lead byte lets the bytes after it be decoded on their own: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

// Width of one line as the final pen position: the sum of advances plus the kerning between
// neighbours. Glyph offsets and bitmap widths do not count.
float advanceOf(const BitmapFont& font, const std::u32string& text) {
    float pen = 0.0f;
    char32_t prev = 0;
    for (char32_t cp : text) {
        const BitmapFont::Glyph* g = font.getGlyph(cp);
        // A code point without a glyph takes no room and leaves prev alone, so kerning applies
        // across it to the glyphs on either side.
        if (!g) continue;
        if (prev) pen += static_cast<float>(font.getKerning(prev, cp));
        pen += static_cast<float>(g->xadvance);
        prev = cp;
    }
    return pen;
}

// Greedy word wrap that appends at least one line, even for an empty paragraph, so blank lines
// keep their height. With glyphs 10 wide, no kerning and width 50, "ab cd ef" gives "ab cd" (50
// fits) and "ef", because adding " ef" would make 80.
void wrapParagraph(const BitmapFont& font, const std::u32string& para, float width,
                   std::vector<std::u32string>& lines) {
    if (width <= 0.0f) {
        lines.push_back(para);
        return;
    }
    std::u32string line;
    bool lineHasWord = false;
    std::size_t i = 0;
    while (i < para.size()) {
        // Each pass takes one run of spaces and the word after it. They are measured together, so
        // the spaces are kept when the word stays on the line and dropped when it moves to the
        // next.
        std::size_t spaceEnd = i;
        while (spaceEnd < para.size() && para[spaceEnd] == U' ')
            ++spaceEnd;
        std::size_t wordEnd = spaceEnd;
        while (wordEnd < para.size() && para[wordEnd] != U' ')
            ++wordEnd;
        const std::u32string spaces = para.substr(i, spaceEnd - i);
        const std::u32string word = para.substr(spaceEnd, wordEnd - spaceEnd);
        i = wordEnd;
        // An empty word means the paragraph ends in spaces. They are kept if they fit and
        // otherwise dropped, so they cannot open a line of their own.
        if (word.empty()) {
            if (advanceOf(font, line + spaces) <= width) line += spaces;
            continue;
        }
        const std::u32string candidate = line + spaces + word;
        if (advanceOf(font, candidate) <= width) {
            line = candidate;
            lineHasWord = true;
            continue;
        }
        // Without this flag, a first word that is too wide would put an empty line before itself.
        if (lineHasWord) lines.push_back(line);
        if (advanceOf(font, word) <= width) {
            line = word;
        } else {
            // A word wider than the line breaks between characters.
            line.clear();
            for (char32_t cp : word) {
                std::u32string next = line + cp;
                // The empty check guarantees progress: a character wider than the whole line still
                // gets a line to itself. The last piece stays in line, so the next word can follow
                // it.
                if (!line.empty() && advanceOf(font, next) > width) {
                    lines.push_back(line);
                    line = std::u32string(1, cp);
                } else {
                    line = std::move(next);
                }
            }
        }
        lineHasWord = true;
    }
    lines.push_back(line);
}

} // namespace

LabelBMFont::LabelBMFont() = default;

LabelBMFont::~LabelBMFont() {
    for (Texture2D*& t : _pages)
        safeRelease(t);
    safeRelease(_font);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    LabelBMFont* l = new (std::nothrow) LabelBMFont();
    return finishCreate(l, l && l->init() && l->setFntFile(fntFile), text, width, alignment);
}

LabelBMFont* LabelBMFont::createWithFont(const std::string& text, BitmapFont* font, float width,
                                         TextHAlignment alignment) {
    LabelBMFont* l = new (std::nothrow) LabelBMFont();
    return finishCreate(l, l && l->init() && l->setFont(font), text, width, alignment);
}

// Takes a label that may be null or only partly set up. On failure it deletes the label directly,
// which is right because autorelease has not been called yet.
LabelBMFont* LabelBMFont::finishCreate(LabelBMFont* l, bool ok, const std::string& text, float width,
                                       TextHAlignment alignment) {
    if (!l || !ok) {
        delete l;
        return nullptr;
    }
    l->_width = std::max(0.0f, width);
    l->_alignment = alignment;
    l->setString(text);
    // setString returns early for an empty text, as it equals the initial one, and then the width
    // set directly above would not reach the content size.
    l->updateQuads();
    l->autorelease();
    return l;
}

LabelBMFont* LabelBMFont::create() {
    LabelBMFont* l = new (std::nothrow) LabelBMFont();
    if (l && l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LabelBMFont::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateQuads();
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    BitmapFont* font = BitmapFont::getOrLoad(fntFile);
    if (!font || !setFont(font)) return false;
    // setFont clears the stored name, so the new one is assigned after it succeeds. A font set
    // directly through setFont therefore leaves getFntFile empty.
    _fntFile = fntFile;
    return true;
}

bool LabelBMFont::setFont(BitmapFont* font) {
    if (!font) return false;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The pages are gathered in a local list first, so a page that fails to load returns false
    // with the old font and pages untouched.
    std::vector<Texture2D*> pages;
    for (const std::string& file : font->getPageFiles()) {
        Texture2D* t = cache->addImage(file);
        if (!t) return false;
        pages.push_back(t);
    }
    // The new pages are retained before the old ones are released, because both fonts may share a
    // texture. The same order below lets the current font be set again.
    for (Texture2D* t : pages)
        t->retain();
    for (Texture2D*& t : _pages)
        safeRelease(t);
    _pages = std::move(pages);
    font->retain();
    safeRelease(_font);
    _font = font;
    _fntFile.clear();
    updateQuads();
    return true;
}

void LabelBMFont::setWidth(float width) {
    // NaN and infinity become 0, which means no wrapping. NaN would also defeat the equality test
    // below, as it never equals itself.
    width = std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
    if (width == _width) return;
    _width = width;
    updateQuads();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    updateQuads();
}

float LabelBMFont::getLineHeight() const {
    return _font ? static_cast<float>(_font->getLineHeight()) : 0.0f;
}

// The reference points into the label's own storage, and the next layout replaces its contents. A
// page out of range yields a shared empty list.
const std::vector<Vertex2D>& LabelBMFont::getPageQuads(std::size_t page) const {
    static const std::vector<Vertex2D> none;
    return page < _pageQuads.size() ? _pageQuads[page] : none;
}

void LabelBMFont::updateQuads() {
    // One list per page, emptied even when no font is set. draw relies on this equal length when
    // it indexes _pages with the same number.
    _pageQuads.assign(_pages.size(), {});
    _lineCount = 0;
    if (!_font) {
        setContentSize(Size(_width, 0.0f));
        return;
    }
    const BitmapFont& font = *_font;
    std::vector<std::u32string> lines;
    if (!_text.empty()) {
        const std::u32string all = decodeUtf8(_text);
        std::size_t start = 0;
        // The <= lets a text that ends in a newline produce a last empty line: "a\n" has size 2,
        // start becomes 2, and two lines result.
        while (start <= all.size()) {
            std::size_t nl = all.find(U'\n', start);
            std::u32string para =
                all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
            // Drops the carriage return of a CRLF line end, so it is not measured or drawn.
            if (!para.empty() && para.back() == U'\r') para.pop_back();
            wrapParagraph(font, para, _width, lines);
            if (nl == std::u32string::npos) break;
            start = nl + 1;
        }
    }
    _lineCount = static_cast<int>(lines.size());
    float widest = 0.0f;
    std::vector<float> widths;
    widths.reserve(lines.size());
    for (const std::u32string& l : lines) {
        widths.push_back(advanceOf(font, l));
        widest = std::max(widest, widths.back());
    }
    const float lineHeight = static_cast<float>(font.getLineHeight());
    const float boxW = _width > 0.0f ? _width : widest;
    const float boxH = lineHeight * static_cast<float>(lines.size());
    setContentSize(Size(boxW, boxH));

    for (std::size_t li = 0; li < lines.size(); ++li) {
        float x0 = 0.0f;
        if (_alignment == TextHAlignment::CENTER)
            x0 = std::round((boxW - widths[li]) * 0.5f);
        else if (_alignment == TextHAlignment::RIGHT)
            x0 = boxW - widths[li];
        // The label's y axis points up, so the first line has the highest top. Two lines of height
        // 20 have tops at 40 and 20.
        const float lineTop = boxH - lineHeight * static_cast<float>(li);
        float pen = 0.0f;
        char32_t prev = 0;
        for (char32_t cp : lines[li]) {
            const BitmapFont::Glyph* g = font.getGlyph(cp);
            if (!g) continue;
            if (prev) pen += static_cast<float>(font.getKerning(prev, cp));
            prev = cp;
            Texture2D* page = g->page < static_cast<int>(_pages.size()) ? _pages[g->page] : nullptr;
            // Glyphs without pixels, such as a usual space, get no quad, but the pen still
            // advances below.
            if (page && g->width > 0 && g->height > 0) {
                const float tw = static_cast<float>(page->getPixelsWide()),
                            th = static_cast<float>(page->getPixelsHigh());
                const float l = x0 + pen + static_cast<float>(g->xoffset);
                const float t = lineTop - static_cast<float>(g->yoffset);
                const float r = l + static_cast<float>(g->width), b = t - static_cast<float>(g->height);
                const float u0 = static_cast<float>(g->x) / tw, u1 = static_cast<float>(g->x + g->width) / tw;
                // Page rows count down from the top while label y counts up, so v0 goes with the
                // top edge t and v1 with the bottom edge b.
                const float v0 = static_cast<float>(g->y) / th,
                            v1 = static_cast<float>(g->y + g->height) / th;
                std::vector<Vertex2D>& q = _pageQuads[static_cast<std::size_t>(g->page)];
                q.push_back({Vec2(l, b), Color4B::WHITE, Vec2(u0, v1)});
                q.push_back({Vec2(r, b), Color4B::WHITE, Vec2(u1, v1)});
                q.push_back({Vec2(l, t), Color4B::WHITE, Vec2(u0, v0)});
                q.push_back({Vec2(r, t), Color4B::WHITE, Vec2(u1, v0)});
            }
            pen += static_cast<float>(g->xadvance);
        }
    }
}

void LabelBMFont::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer) return;
    const Color4B c(getDisplayedColor(), getDisplayedOpacity());
    for (std::size_t p = 0; p < _pageQuads.size(); ++p) {
        const std::vector<Vertex2D>& quads = _pageQuads[p];
        if (quads.empty() || !_pages[p]) continue;
        // The stored quads stay white. The tint goes into this member buffer, which keeps its
        // capacity from one page and frame to the next.
        _tinted.assign(quads.begin(), quads.end());
        for (Vertex2D& v : _tinted)
            v.color = c;
        renderer->drawQuads(_pages[p], _tinted.data(), _tinted.size() / 4, transform, _blendFunc);
    }
}

} // namespace vexa
