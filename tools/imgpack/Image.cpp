/*
 * Holds an RGBA8 picture in one byte vector and does the pixel work behind sheet packing and the
 * bleed command. Loading copies the rows of an SDL surface into the vector and frees the surface
 * before returning; saving encodes in memory first and then writes. Measuring, cropping and
 * pasting reach the bytes through pixel(), which checks no range, so their loops clip or rely on
 * the caller's rectangle.
 */
#include "tools/imgpack/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/io/NamedFile.h"
#include "engine/render/Image.h"

#include <algorithm>

namespace imgpack {

// _w and _h are declared before _data, so both are already clamped when the byte count is worked
// out. The cast makes the product a size_t instead of an int.
Image::Image(int w, int h)
    : _w(std::max(0, w)), _h(std::max(0, h)), _data(static_cast<size_t>(_w) * _h * 4, 0) {}

// The picture is replaced after both SDL steps have succeeded, so a failed load keeps the earlier
// pixels.
bool Image::loadPng(const std::string& path, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot read image " + path + ": " + SDL_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert image " + path + ": " + SDL_GetError();
        return false;
    }
    *this = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width times 4.
    for (int y = 0; y < _h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(_w) * 4, pixel(0, y));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::savePng(const std::string& path, std::string& error, int* status) const {
    // Set up front for the empty and encoding failures; a failed write replaces it. It is 1 after
    // success too, so read it after a false result.
    if (status) *status = 1;
    if (empty()) {
        error = "cannot write an empty image to " + path;
        return false;
    }
    // Encoded in memory and written through NamedFile, so a failed write leaves the earlier file.
    std::vector<uint8_t> png;
    if (!vexa::Image(_w, _h, _data).encodePNG(png)) {
        error = "cannot encode image " + path + ": " + SDL_GetError();
        return false;
    }
    std::string why;
    const vexa::NamedFile::Outcome outcome = vexa::NamedFile::write(path, png.data(), png.size(), &why);
    if (outcome != vexa::NamedFile::Outcome::OK) {
        error = "cannot write image " + path + ": " + why;
        if (status) *status = vexa::NamedFile::exitStatus(outcome);
        return false;
    }
    return true;
}

PixelRect Image::opaqueBounds() const {
    // The bounds start inside out, so the first visible pixel sets all four. x1 still at -1 means
    // none was found. Visible columns 1 to 2 give x0 = 1 and a width of 2 - 1 + 1 = 2.
    int x0 = _w, y0 = _h, x1 = -1, y1 = -1;
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            if (pixel(x, y)[3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Image::crop(const PixelRect& r) const {
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        const uint8_t* from = pixel(r.x, r.y + y);
        std::copy(from, from + static_cast<size_t>(r.w) * 4, out.pixel(0, y));
    }
    return out;
}

void Image::copyFrom(const Image& src, int dx, int dy) {
    // The target columns [x0, x1) are clipped to this image. With dx = -2 and a source 5 wide they
    // are 0 to 2, read from source column 2 on. The early return matters because a negative width
    // would turn huge in the size_t cast.
    const int x0 = std::max(0, dx), x1 = std::min(_w, dx + src.width());
    if (x0 >= x1) return;
    for (int y = std::max(0, dy); y < std::min(_h, dy + src.height()); ++y) {
        const uint8_t* from = src.pixel(x0 - dx, y - dy);
        std::copy(from, from + static_cast<size_t>(x1 - x0) * 4, pixel(x0, y));
    }
}

void Image::bleedColour(int layers) {
    // done: the pixel is visible or has received a colour in an earlier layer. Each layer reads
    // only pixels done before it started, so the result does not depend on the scan order.
    std::vector<uint8_t> done(static_cast<size_t>(_w) * _h);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x)
            done[static_cast<size_t>(y) * _w + x] = pixel(x, y)[3] != 0;
    std::vector<int> layer;
    for (int pass = 0; pass < layers; ++pass) {
        layer.clear();
        std::vector<uint8_t> colours;
        for (int y = 0; y < _h; ++y) {
            for (int x = 0; x < _w; ++x) {
                if (done[static_cast<size_t>(y) * _w + x]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(_h - 1, y + 1); ++ny) {
                    for (int nx = std::max(0, x - 1); nx <= std::min(_w - 1, x + 1); ++nx) {
                        if (!done[static_cast<size_t>(ny) * _w + nx]) continue;
                        const uint8_t* p = pixel(nx, ny);
                        sum[0] += p[0];
                        sum[1] += p[1];
                        sum[2] += p[2];
                        ++n;
                    }
                }
                if (n == 0) continue;
                layer.push_back(y * _w + x);
                // Adding n / 2 rounds to nearest: 10 and 11 sum to 21, and (21 + 1) / 2 gives 11.
                for (int c = 0; c < 3; ++c)
                    colours.push_back(static_cast<uint8_t>((sum[c] + n / 2) / n));
            }
        }
        // An empty layer means no pixel is left to colour or the image has no visible pixel to
        // start from; further passes would find the same.
        if (layer.empty()) break;
        for (size_t i = 0; i < layer.size(); ++i) {
            uint8_t* p = &_data[static_cast<size_t>(layer[i]) * 4];
            p[0] = colours[i * 3];
            p[1] = colours[i * 3 + 1];
            p[2] = colours[i * 3 + 2];
            done[static_cast<size_t>(layer[i])] = 1;
        }
    }
}

} // namespace imgpack
