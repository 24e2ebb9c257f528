#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>

#include <new>

namespace vexa {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(int width, int height) {
    std::unique_ptr<OffscreenRenderer> r(new (std::nothrow) OffscreenRenderer());
    if (!r || !r->init(width, height)) return nullptr;
    return r;
}

OffscreenRenderer::~OffscreenRenderer() {
    releaseSdlRenderer();
    if (_surface) SDL_FreeSurface(_surface);
    _surface = nullptr;
}

bool OffscreenRenderer::init(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    // The software renderer needs no video subsystem, so no SDL_Init and no display.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) return false;
    return initWithSdlRenderer(SDL_CreateSoftwareRenderer(_surface), width, height);
}

void OffscreenRenderer::present() {
    // Nothing to show: run the queued drawing so that the surface holds the frame.
    SDL_RenderFlush(getSdlRenderer());
}

} // namespace vexa
