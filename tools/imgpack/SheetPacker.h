#pragma once
// SheetPacker: collects named images and packs them into one sprite-sheet image. Frames are
// optionally trimmed to their visible pixels, surrounded by a padding filled with their own edge
// pixels, and placed by MaxRectsPacker in a fixed order, so the same inputs give the same sheet.
// The caller owns the packer; pack() may run once after all frames are added.

#include "tools/imgpack/Image.h"

#include <string>
#include <vector>

namespace imgpack {

struct SheetOptions {
    bool trim = false;   // cut fully transparent borders off each frame
    int padding = 2;     // pixels around each frame, 0..16
    bool extrude = true; // fill the padding with copies of the frame's edge pixels
    int bleed = 2;       // layers of colour given to transparent pixels (Image::bleedColour)
    int width = 0;       // fixed sheet width in pixels; 0 chooses the width of smallest area
    int maxSize = 4096;  // neither side of the sheet may exceed this many pixels
};

/** Where one frame went; all rectangles in pixels, origin top left, y down. */
struct SheetFrame {
    std::string name;
    PixelRect frame;           // the frame's pixels in the sheet
    PixelRect sourceColorRect; // the same pixels in the source image
    int sourceWidth = 0;       // size of the source image before trimming
    int sourceHeight = 0;
    double offsetX = 0; // centre of sourceColorRect minus centre of the source, x right
    double offsetY = 0; // the same, y up (positive: the kept pixels sit above the centre)
};

class SheetPacker {
public:
    /** Adds a frame; false with a message for an empty name, a name already added or an empty image. */
    bool addFrame(const std::string& name, const Image& image, std::string& error);
    /** Places every frame and draws the sheet; false with a message when they do not fit. */
    bool pack(const SheetOptions& options, std::string& error);

    const Image& sheet() const { return _sheet; }
    /** The frames sorted by name; rectangles are valid after pack(). */
    const std::vector<SheetFrame>& frames() const { return _frames; }

private:
    std::vector<SheetFrame> _frames; // sorted by name
    std::vector<Image> _images;      // the source images, parallel to _frames
    Image _sheet;
};

} // namespace imgpack
