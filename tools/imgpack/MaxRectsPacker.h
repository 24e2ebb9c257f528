#pragma once
// MaxRectsPacker: places rectangles one after another in a strip of fixed width and unbounded
// height, keeping the list of maximal free rectangles. Each rectangle goes where its bottom edge
// is lowest (then leftmost), so the same sequence of sizes always gives the same places.

#include "tools/imgpack/Image.h"

#include <vector>

namespace imgpack {

class MaxRectsPacker {
public:
    /** A strip `width` pixels wide (at least 1). */
    explicit MaxRectsPacker(int width);

    /** Places a w x h rectangle (both >= 1); false, leaving `placed` alone, when w > width. */
    bool insert(int w, int h, PixelRect& placed);
    /** The lowest bottom edge of everything placed so far, in pixels. */
    int usedHeight() const { return _usedHeight; }
    /** The rightmost right edge of everything placed so far, in pixels. */
    int usedWidth() const { return _usedWidth; }

private:
    void splitFreeRects(const PixelRect& used);
    void pruneFreeRects();

    int _width;                   // pixels
    int _usedHeight = 0;          // pixels
    int _usedWidth = 0;           // pixels
    std::vector<PixelRect> _free; // maximal free rectangles; the bottom one is "infinitely" tall
};

} // namespace imgpack
