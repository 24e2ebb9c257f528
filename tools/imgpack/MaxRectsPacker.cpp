#include "tools/imgpack/MaxRectsPacker.h"

#include <algorithm>

namespace imgpack {

namespace {

// Tall enough for any sheet we make; keeps the free-rectangle arithmetic in plain ints.
constexpr int kUnbounded = 1 << 24;

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

MaxRectsPacker::MaxRectsPacker(int width) : _width(std::max(1, width)) {
    _free.push_back({0, 0, _width, kUnbounded});
}

bool MaxRectsPacker::insert(int w, int h, PixelRect& placed) {
    if (w < 1 || h < 1 || w > _width) return false;
    const PixelRect* best = nullptr;
    for (const PixelRect& f : _free) {
        if (f.w < w || f.h < h) continue;
        if (!best || f.y < best->y || (f.y == best->y && f.x < best->x)) best = &f;
    }
    // The bottom free rectangle is unbounded, so a rectangle no wider than the strip always fits.
    const PixelRect at{best->x, best->y, w, h};
    splitFreeRects(at);
    pruneFreeRects();
    _usedHeight = std::max(_usedHeight, at.y + at.h);
    _usedWidth = std::max(_usedWidth, at.x + at.w);
    placed = at;
    return true;
}

void MaxRectsPacker::splitFreeRects(const PixelRect& used) {
    std::vector<PixelRect> next;
    next.reserve(_free.size() + 4);
    for (const PixelRect& f : _free) {
        if (!overlaps(f, used)) {
            next.push_back(f);
            continue;
        }
        // Up to four maximal pieces of f that the used rectangle leaves free.
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w)
            next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
        if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h)
            next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    _free.swap(next);
}

void MaxRectsPacker::pruneFreeRects() {
    std::vector<PixelRect> kept;
    kept.reserve(_free.size());
    for (size_t i = 0; i < _free.size(); ++i) {
        bool redundant = false;
        for (size_t j = 0; j < _free.size() && !redundant; ++j) {
            if (i == j || !contains(_free[j], _free[i])) continue;
            // Of two equal rectangles keep the first one.
            redundant = !(_free[i] == _free[j]) || j < i;
        }
        if (!redundant) kept.push_back(_free[i]);
    }
    _free.swap(kept);
}

} // namespace imgpack
