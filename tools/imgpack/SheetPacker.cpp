/*
 * Collects frames in name order and draws them into one sheet. Packing first cuts and colours a
 * part of each source and measures its padded cell, then lays the cells out in strips of several
 * widths and keeps the best result. After that it draws the parts and fills their padding. Frames,
 * images, parts and cells share one index throughout; the placing order is a separate list of
 * indices, so sorting by size leaves the name order alone.
 */
#include "tools/imgpack/SheetPacker.h"

#include "tools/imgpack/MaxRectsPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace imgpack {

namespace {

// The outcome of one trial. cells[i] is the place of frame i, whichever turn it was placed in;
// width and height are the extent in use, which can be narrower than the strip.
struct Layout {
    std::vector<PixelRect> cells; // parallel to the placement order
    int width = 0;
    int height = 0;
};

// Just w and h of each size are read. A false result can leave out half filled, so the caller has
// to drop it.
bool layoutAt(int stripWidth, const std::vector<size_t>& order, const std::vector<PixelRect>& sizes,
              Layout& out) {
    MaxRectsPacker packer(stripWidth);
    out.cells.assign(sizes.size(), {});
    for (size_t i : order) {
        if (!packer.insert(sizes[i].w, sizes[i].h, out.cells[i])) return false;
    }
    out.width = packer.usedWidth();
    out.height = packer.usedHeight();
    return true;
}

// Smaller area wins, then the shorter long side, then the smaller width. 64 x 256 and 128 x 128
// both cover 16384 pixels, so the square wins with 128 against 256. Full ties return false, which
// keeps the layout found earlier.
bool better(const Layout& a, const Layout& b) {
    const long long areaA = static_cast<long long>(a.width) * a.height;
    const long long areaB = static_cast<long long>(b.width) * b.height;
    if (areaA != areaB) return areaA < areaB;
    const int sideA = std::max(a.width, a.height), sideB = std::max(b.width, b.height);
    if (sideA != sideB) return sideA < sideB;
    return a.width < b.width;
}

} // namespace

bool SheetPacker::addFrame(const std::string& name, const Image& image, std::string& error) {
    if (name.empty()) {
        error = "a frame needs a name";
        return false;
    }
    if (image.empty()) {
        error = "frame " + name + " has no pixels";
        return false;
    }
    // One search serves twice: it finds a duplicate, and otherwise gives the position that keeps
    // the list sorted.
    auto at = std::lower_bound(_frames.begin(), _frames.end(), name,
                               [](const SheetFrame& f, const std::string& n) { return f.name < n; });
    if (at != _frames.end() && at->name == name) {
        error = "frame " + name + " is given twice";
        return false;
    }
    // Taken before the insertion, which invalidates the iterator; the image then goes to the same
    // index in _images.
    const auto index = at - _frames.begin();
    SheetFrame frame;
    frame.name = name;
    frame.sourceWidth = image.width();
    frame.sourceHeight = image.height();
    _frames.insert(at, frame);
    _images.insert(_images.begin() + index, image);
    return true;
}

bool SheetPacker::pack(const SheetOptions& options, std::string& error) {
    if (_frames.empty()) {
        error = "no frames to pack";
        return false;
    }
    const int pad = std::clamp(options.padding, 0, 16);

    // The part of each source that goes into the sheet, and the cell it needs with its padding.
    std::vector<Image> parts;
    std::vector<PixelRect> cells;
    long long area = 0;
    int widest = 0;
    for (size_t i = 0; i < _frames.size(); ++i) {
        const Image& src = _images[i];
        PixelRect keep{0, 0, src.width(), src.height()};
        if (options.trim) {
            keep = src.opaqueBounds();
            // A fully transparent frame keeps one transparent pixel so it still has a place.
            if (keep.empty()) keep = {0, 0, 1, 1};
        }
        SheetFrame& f = _frames[i];
        f.sourceColorRect = keep;
        // Centre against centre, with y turned upwards. Keeping {2, 1, 4, 4} of a 10 x 10 source
        // gives x = 4 - 5 = -1 and y = 5 - 3 = 2.
        f.offsetX = (keep.x + keep.w / 2.0) - src.width() / 2.0;
        f.offsetY = src.height() / 2.0 - (keep.y + keep.h / 2.0);
        parts.push_back(src.crop(keep));
        // Done before drawing, so the edge pixels repeated into the padding carry the spread
        // colour as well.
        parts.back().bleedColour(options.bleed);
        // Padding counts on both sides: a part 30 wide with padding 2 needs a cell of 34.
        cells.push_back({0, 0, keep.w + 2 * pad, keep.h + 2 * pad});
        area += static_cast<long long>(cells.back().w) * cells.back().h;
        widest = std::max(widest, cells.back().w);
    }

    // Tall frames first; equal sizes keep the name order.
    std::vector<size_t> order(_frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (cells[a].h != cells[b].h) return cells[a].h > cells[b].h;
        return cells[a].w > cells[b].w;
    });

    // Besides giving a clear message, this ensures widest <= maxSize, which std::clamp below needs
    // for its bounds.
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].w > options.maxSize || cells[i].h > options.maxSize) {
            error = "frame " + _frames[i].name + " with its padding is larger than the sheet may be (" +
                    std::to_string(options.maxSize) + " px)";
            return false;
        }
    }
    std::vector<int> widths;
    if (options.width > 0) {
        if (options.width < widest) {
            error = "sheet width " + std::to_string(options.width) + " is narrower than a frame (" +
                    std::to_string(widest) + " px with padding)";
            return false;
        }
        widths.push_back(options.width);
    } else {
        // Wider strips than twice the side of a square of the same area never win; 64 tries at most.
        const int top = std::clamp(static_cast<int>(std::ceil(2.0 * std::sqrt(static_cast<double>(area)))),
                                   widest, options.maxSize);
        // At least 1, or the loop would never advance. A widest cell of 100 and a top of 740 give
        // a step of 10.
        const int step = std::max(1, (top - widest) / 64);
        for (int w = widest; w <= top; w += step)
            widths.push_back(w);
    }
    Layout best, tried;
    bool found = false;
    for (int w : widths) {
        // A strip has no height limit of its own, so layouts that grew too tall are dropped here.
        if (!layoutAt(w, order, cells, tried) || tried.height > options.maxSize) continue;
        if (!found || better(tried, best)) {
            best = tried;
            found = true;
        }
    }
    if (!found) {
        error = "the frames do not fit in a sheet of " + std::to_string(options.maxSize) + " px";
        return false;
    }

    // The sheet shrinks to the extent in use. Cells include their padding, so the writes at
    // negative x and y below still land inside it.
    _sheet = Image(best.width, best.height);
    for (size_t i = 0; i < _frames.size(); ++i) {
        const Image& part = parts[i];
        const int fx = best.cells[i].x + pad, fy = best.cells[i].y + pad;
        _frames[i].frame = {fx, fy, part.width(), part.height()};
        _sheet.copyFrom(part, fx, fy);
        if (!options.extrude || pad == 0) continue;
        // Each padding pixel repeats the nearest edge pixel of the frame, so filtering at the edge
        // samples the frame's own colours.
        for (int y = -pad; y < part.height() + pad; ++y) {
            for (int x = -pad; x < part.width() + pad; ++x) {
                if (x >= 0 && x < part.width() && y >= 0 && y < part.height()) continue;
                // Clamping finds the nearest edge pixel: (-2, -1) reads (0, 0). All four bytes are
                // copied, so the padding repeats the alpha too.
                const uint8_t* from =
                    part.pixel(std::clamp(x, 0, part.width() - 1), std::clamp(y, 0, part.height() - 1));
                std::copy(from, from + 4, _sheet.pixel(fx + x, fy + y));
            }
        }
    }
    return true;
}

} // namespace imgpack
