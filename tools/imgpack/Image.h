#pragma once
// Image: a plain RGBA8 picture (straight alpha, rows top to bottom, origin top left) that the
// content tools build in memory and load from or save to PNG through SDL2_image. Owned by value;
// no SDL type leaks out. PNG output is byte for byte the same for the same pixels.

#include <cstdint>
#include <string>
#include <vector>

namespace imgpack {

/** A rectangle in pixels, origin top left, y down. Empty when w or h is 0. */
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

class Image {
public:
    Image() = default;
    /** A fully transparent w x h image (both clamped to >= 0). */
    Image(int w, int h);

    /** Reads a PNG (any colour type) and converts it to RGBA8. False with a message on failure. */
    bool loadPng(const std::string& path, std::string& error);
    /** Writes the image as an 8-bit RGBA PNG through vexa::NamedFile (an earlier file stays
     *  when the write fails). False with a message on failure; *status (when not null) is then
     *  the exit status: 2 for a target that is not a regular file, 1 otherwise. */
    bool savePng(const std::string& path, std::string& error, int* status = nullptr) const;

    int width() const { return _w; }
    int height() const { return _h; }
    bool empty() const { return _w == 0 || _h == 0; }

    /** The four bytes R, G, B, A of a pixel; x and y must lie inside the image. */
    uint8_t* pixel(int x, int y) { return &_data[(static_cast<size_t>(y) * _w + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &_data[(static_cast<size_t>(y) * _w + x) * 4]; }
    const std::vector<uint8_t>& bytes() const { return _data; }

    /** The smallest rectangle holding every pixel with alpha > 0; empty when there is none. */
    PixelRect opaqueBounds() const;
    /** A copy of the part `r` (which must lie inside the image). */
    Image crop(const PixelRect& r) const;
    /** Copies `src` (no blending) with its top-left corner at (dx, dy); parts outside are cut. */
    void copyFrom(const Image& src, int dx, int dy);
    /**
     * Gives fully transparent pixels next to visible ones the average colour of their visible
     * neighbours, `layers` pixels deep, leaving alpha at 0. Linear filtering then blends edges
     * towards the sprite's own colour instead of black.
     */
    void bleedColour(int layers);

private:
    int _w = 0;                 // pixels
    int _h = 0;                 // pixels
    std::vector<uint8_t> _data; // _w * _h * 4 bytes, RGBA
};

} // namespace imgpack
