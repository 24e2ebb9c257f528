/*
 * Runs the SDL backend on a host window. create picks a driver, reads the output size in pixels
 * and passes both to the base class; present optionally saves the frame before showing it, and
 * captureFrame returns that saved copy.
 */
#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <new>

namespace vexa {

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window) {
    if (!window) return nullptr;
    std::unique_ptr<WindowRenderer> r(new (std::nothrow) WindowRenderer());
    if (!r) return nullptr;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // The software driver is tried only when no accelerated one with render targets can be made.
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0) {
        SDL_DestroyRenderer(sdl);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0 && info.name) r->_driver = info.name;
    if (!r->initWithSdlRenderer(sdl, w, h)) return nullptr;
    return r;
}

WindowRenderer::~WindowRenderer() {
    releaseSdlRenderer();
}

void WindowRenderer::updateTargetSize() {
    int w = 0, h = 0;
    if (getSdlRenderer() && SDL_GetRendererOutputSize(getSdlRenderer(), &w, &h) == 0) setTargetSize(w, h);
}

void WindowRenderer::present() {
    // The base version is named explicitly, since the override here would only copy _lastFrame.
    if (_keepFrames) SdlRenderer::captureFrame(_lastFrame);
    SdlRenderer::present();
}

bool WindowRenderer::captureFrame(Image& out) {
    if (!_keepFrames || _lastFrame.isEmpty()) return false;
    out = _lastFrame;
    return true;
}

} // namespace vexa
