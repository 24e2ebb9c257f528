#pragma once
// TextLayout: a text set in lines in one TrueType font. Lines break at '\n' and, when a width
// is given, between words (a word wider than the line breaks between characters, so texts
// without spaces wrap too). It measures the lines (SDL2_ttf metrics) and rasterises them into
// a straight-alpha image, each line aligned in the image's width, with an optional outline.
// A plain value; the fonts belong to the FontCache.

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/TextAlignment.h"

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace vexa {

class TextLayout {
public:
    struct Line {
        std::string text;
        int width = 0; // pixels, without outline
    };

    /** Sets text in font; maxWidth > 0 wraps lines at that many pixels. An empty text gives no
     *  lines. False when font is null. */
    bool layout(TTF_Font* font, const std::string& text, float maxWidth);

    const std::vector<Line>& getLines() const { return _lines; }
    /** Pixels from one line's top to the next. */
    int getLineHeight() const { return _lineHeight; }
    /** The widest line (pixels, without outline); 0 without lines. */
    int getWidth() const { return _width; }
    /** Lines x line height (pixels, without outline); 0 without lines. */
    int getHeight() const { return static_cast<int>(_lines.size()) * _lineHeight; }

    /** Draws the lines into an image of imageWidth pixels (at least the widest line plus two
     *  outlines) and getHeight() + 2 x outline pixels, each line placed by align. With
     *  outlineFont (the same face opened with an outline of outline pixels) every line is
     *  drawn first in outlineColor, then in color on top. An empty image without lines, and for a picture
     *  larger than 16384 pixels a side or 64 MiB. */
    Image rasterize(TTF_Font* font, const Color4B& color, TTF_Font* outlineFont, int outline,
                    const Color4B& outlineColor, TextHAlignment align, int imageWidth) const;

private:
    std::vector<Line> _lines;
    int _lineHeight = 0;
    int _width = 0;
};

} // namespace vexa
