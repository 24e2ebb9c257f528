#include "engine/render/SdlRenderer.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <cstddef>
#include <new>
#include <vector>

namespace vexa {

// ScreenVertex is handed to SDL_RenderGeometry as it is.
static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex), "ScreenVertex must match SDL_Vertex");
static_assert(offsetof(ScreenVertex, x) == offsetof(SDL_Vertex, position), "ScreenVertex position");
static_assert(offsetof(ScreenVertex, r) == offsetof(SDL_Vertex, color), "ScreenVertex colour");
static_assert(offsetof(ScreenVertex, u) == offsetof(SDL_Vertex, tex_coord),
              "ScreenVertex texture coordinates");

// The backend handle of one uploaded texture. The Texture2D owns it through its deleter.
struct SdlRenderer::Upload {
    SdlRenderer* owner = nullptr;
    SDL_Texture* texture = nullptr;
    int scaleMode = -1; // the SDL_ScaleMode last applied
};

namespace {

SDL_BlendMode toSdl(BlendMode mode) {
    switch (mode) {
    case BlendMode::NONE:
        return SDL_BLENDMODE_NONE;
    case BlendMode::ADD:
        return SDL_BLENDMODE_ADD;
    case BlendMode::MOD:
        return SDL_BLENDMODE_MOD;
    case BlendMode::MUL:
        return SDL_BLENDMODE_MUL;
    case BlendMode::ALPHA:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

} // namespace

SdlRenderer::SdlRenderer() = default;

SdlRenderer::~SdlRenderer() {
    releaseSdlRenderer();
}

bool SdlRenderer::initWithSdlRenderer(SDL_Renderer* renderer, int width, int height) {
    releaseSdlRenderer();
    if (!renderer) return false;
    if (width <= 0 || height <= 0) {
        SDL_DestroyRenderer(renderer);
        return false;
    }
    _sdl = renderer;
    _width = width;
    _height = height;
    _clipEnabled = false;
    return true;
}

void SdlRenderer::releaseSdlRenderer() {
    // Each texture drops its handle, which runs the deleter below and frees the SDL texture
    // while the SDL renderer still exists.
    std::vector<Upload*> uploads(_uploads.begin(), _uploads.end());
    for (Upload* u : uploads)
        u->owner = nullptr;
    _uploads.clear();
    for (Upload* u : uploads) {
        if (u->texture) SDL_DestroyTexture(u->texture);
        u->texture = nullptr;
    }
    if (_sdl) SDL_DestroyRenderer(_sdl);
    _sdl = nullptr;
}

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    if (!texture || !_sdl) return nullptr;
    auto* upload = static_cast<Upload*>(texture->getBackendHandle());
    if (!upload || upload->owner != this || !upload->texture) {
        // First use here (or the texture was uploaded to another renderer, or that renderer
        // is gone): upload it now; the old handle's deleter frees the old copy.
        const Image& img = texture->getImage();
        if (img.isEmpty()) return nullptr;
        SDL_Texture* t = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           img.getWidth(), img.getHeight());
        if (!t) return nullptr;
        if (SDL_UpdateTexture(t, nullptr, img.getPixels().data(), img.getWidth() * 4) != 0) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        upload = new (std::nothrow) Upload();
        if (!upload) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        upload->owner = this;
        upload->texture = t;
        _uploads.insert(upload);
        texture->setBackendHandle(upload, [](void* handle) {
            auto* u = static_cast<Upload*>(handle);
            if (u->owner) {
                u->owner->forget(u);
                if (u->texture) SDL_DestroyTexture(u->texture);
            }
            delete u;
        });
    }
    int scale =
        texture->getFilter() == Texture2D::Filter::NEAREST ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (upload->scaleMode != scale) {
        SDL_SetTextureScaleMode(upload->texture, static_cast<SDL_ScaleMode>(scale));
        upload->scaleMode = scale;
    }
    return upload->texture;
}

void SdlRenderer::applyClip(const PixelRect& clip) {
    const bool whole = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= _width && clip.y + clip.h >= _height;
    if (whole) {
        if (_clipEnabled) SDL_RenderSetClipRect(_sdl, nullptr);
        _clipEnabled = false;
        return;
    }
    if (_clipEnabled && clip == _clip) return;
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(_sdl, &r);
    _clipEnabled = true;
    _clip = clip;
}

void SdlRenderer::beginFrame(const Color4B& color) {
    if (!_sdl) return;
    SDL_RenderSetClipRect(_sdl, nullptr);
    _clipEnabled = false;
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_sdl);
}

void SdlRenderer::submitBatch(const RenderBatch& batch) {
    if (!_sdl || batch.clip.isEmpty()) return;
    SDL_Texture* tex = nullptr;
    if (batch.texture) {
        tex = textureFor(batch.texture);
        if (!tex) return;
        SDL_SetTextureBlendMode(tex, toSdl(batch.blend));
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, toSdl(batch.blend));
    }
    applyClip(batch.clip);
    SDL_RenderGeometry(_sdl, tex, reinterpret_cast<const SDL_Vertex*>(batch.vertices), batch.vertexCount,
                       batch.indices, batch.indexCount);
}

void SdlRenderer::endFrame() {
    if (_sdl) present();
}

void SdlRenderer::present() {
    SDL_RenderPresent(_sdl);
}

bool SdlRenderer::captureFrame(Image& out) {
    if (!_sdl || _width <= 0 || _height <= 0) return false;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(_width) * _height * 4);
    if (SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), _width * 4) != 0)
        return false;
    out = Image(_width, _height, std::move(pixels));
    return !out.isEmpty();
}

} // namespace vexa
