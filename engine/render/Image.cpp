#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace vexa {

namespace {
constexpr std::size_t kMaxImageBytes = 64u * 1024u * 1024u;
constexpr int kMaxSide = 16384;

bool fromSurface(SDL_Surface* loaded, int& w, int& h, std::vector<uint8_t>& out) {
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    bool ok = rgba->w > 0 && rgba->h > 0 && rgba->w <= kMaxSide && rgba->h <= kMaxSide;
    if (ok) {
        w = rgba->w;
        h = rgba->h;
        out.resize(static_cast<std::size_t>(w) * h * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + static_cast<std::size_t>(y) * w * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                        static_cast<std::size_t>(w) * 4);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return ok;
}
} // namespace

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _pixels(std::move(rgba)) {
    if (_width <= 0 || _height <= 0 || _pixels.size() != static_cast<std::size_t>(_width) * _height * 4) {
        _width = _height = 0;
        _pixels.clear();
    }
}

bool Image::initWithData(const uint8_t* data, std::size_t size) {
    _width = _height = 0;
    _pixels.clear();
    if (!data || size == 0 || size > kMaxImageBytes) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    return fromSurface(IMG_Load_RW(rw, 1), _width, _height, _pixels);
}

bool Image::initWithFile(const std::string& fullPath) {
    _width = _height = 0;
    _pixels.clear();
    if (fullPath.empty()) return false;
    return fromSurface(IMG_Load(fullPath.c_str()), _width, _height, _pixels);
}

bool Image::saveToPNG(const std::string& fullPath) const {
    if (isEmpty()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_pixels.data()), _width, _height,
                                                        32, _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, fullPath.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

uint32_t Image::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    const uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace vexa
