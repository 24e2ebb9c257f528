#include "engine/render/SdlRenderer.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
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

// SDL's software renderer draws a pair of triangles that forms a screen-aligned rectangle as
// one scaled copy of the texture rectangle under it, which is right only when u follows x and
// v follows y. A rectangle whose texture runs turned by 90 degrees (a frame stored turned in
// its sheet, a node rotated by a quarter turn) would come out mirrored instead, so such pairs
// are redrawn as a fan of four triangles around the centre, which SDL rasterises as they are.
bool needsFan(const ScreenVertex* v, const int* tri) {
    int ids[4];
    int n = 0;
    for (int k = 0; k < 6; ++k) {
        bool seen = false;
        for (int j = 0; j < n; ++j)
            seen = seen || ids[j] == tri[k];
        if (!seen) {
            if (n == 4) return false;
            ids[n++] = tri[k];
        }
    }
    if (n != 4) return false;
    // Screen-aligned: two distinct x and two distinct y values.
    float xs[2] = {v[ids[0]].x, v[ids[0]].x}, ys[2] = {v[ids[0]].y, v[ids[0]].y};
    for (int j = 1; j < 4; ++j) {
        const ScreenVertex& p = v[ids[j]];
        if (p.x != xs[0]) {
            if (xs[1] != xs[0] && p.x != xs[1]) return false;
            xs[1] = p.x;
        }
        if (p.y != ys[0]) {
            if (ys[1] != ys[0] && p.y != ys[1]) return false;
            ys[1] = p.y;
        }
    }
    if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
    // The mapping is one SDL copies right when corners of equal x share u and corners of
    // equal y share v.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const ScreenVertex &p = v[ids[a]], &q = v[ids[b]];
            if (p.x == q.x && p.u != q.u) return true;
            if (p.y == q.y && p.v != q.v) return true;
        }
    return false;
}

Image doubleTinySides(const Image& img) {
    const int sx = img.getWidth() == 2 ? 2 : 1, sy = img.getHeight() == 2 ? 2 : 1;
    const int w = img.getWidth() * sx, h = img.getHeight() * sy;
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    const std::vector<uint8_t>& src = img.getPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(&px[(static_cast<std::size_t>(y) * w + x) * 4],
                        &src[(static_cast<std::size_t>(y / sy) * img.getWidth() + x / sx) * 4], 4);
    return Image(w, h, std::move(px));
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
    SDL_RendererInfo info;
    _software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
        const Image& original = texture->getImage();
        if (original.isEmpty()) return nullptr;
        // SDL's software triangles sample only the first texel along a side of exactly two
        // texels; such a side is uploaded with every texel doubled, which samples the same.
        Image doubled;
        if (_software && (original.getWidth() == 2 || original.getHeight() == 2))
            doubled = doubleTinySides(original);
        const Image& img = doubled.isEmpty() ? original : doubled;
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
    if (tex && _software && fixTurnedRectangles(batch)) {
        SDL_RenderGeometry(_sdl, tex, reinterpret_cast<const SDL_Vertex*>(_fixedVertices.data()),
                           static_cast<int>(_fixedVertices.size()), _fixedIndices.data(),
                           static_cast<int>(_fixedIndices.size()));
        return;
    }
    SDL_RenderGeometry(_sdl, tex, reinterpret_cast<const SDL_Vertex*>(batch.vertices), batch.vertexCount,
                       batch.indices, batch.indexCount);
}

bool SdlRenderer::fixTurnedRectangles(const RenderBatch& batch) {
    const int triangles = batch.indexCount / 3;
    bool any = false;
    for (int t = 0; t + 1 < triangles && !any; ++t)
        any = needsFan(batch.vertices, batch.indices + t * 3);
    if (!any) return false;
    _fixedVertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
    _fixedIndices.clear();
    int t = 0;
    while (t < triangles) {
        const int* tri = batch.indices + t * 3;
        if (t + 1 < triangles && needsFan(batch.vertices, tri)) {
            // The four corners in order around the rectangle, and its centre.
            int ids[4], n = 0;
            for (int k = 0; k < 6; ++k) {
                bool seen = false;
                for (int j = 0; j < n; ++j)
                    seen = seen || ids[j] == tri[k];
                if (!seen) ids[n++] = tri[k];
            }
            ScreenVertex c{};
            float sx = 0, sy = 0, su = 0, sv = 0;
            int r = 0, g = 0, b = 0, a = 0;
            for (int id : ids) {
                const ScreenVertex& p = batch.vertices[id];
                sx += p.x;
                sy += p.y;
                su += p.u;
                sv += p.v;
                r += p.r;
                g += p.g;
                b += p.b;
                a += p.a;
            }
            c.x = sx / 4;
            c.y = sy / 4;
            c.u = su / 4;
            c.v = sv / 4;
            c.r = static_cast<uint8_t>(r / 4);
            c.g = static_cast<uint8_t>(g / 4);
            c.b = static_cast<uint8_t>(b / 4);
            c.a = static_cast<uint8_t>(a / 4);
            const int centre = static_cast<int>(_fixedVertices.size());
            _fixedVertices.push_back(c);
            std::sort(ids, ids + 4, [&](int i, int j) {
                const ScreenVertex &p = batch.vertices[i], &q = batch.vertices[j];
                return std::atan2(p.y - c.y, p.x - c.x) < std::atan2(q.y - c.y, q.x - c.x);
            });
            for (int k = 0; k < 4; ++k) {
                _fixedIndices.push_back(centre);
                _fixedIndices.push_back(ids[k]);
                _fixedIndices.push_back(ids[(k + 1) % 4]);
            }
            t += 2;
            continue;
        }
        _fixedIndices.insert(_fixedIndices.end(), tri, tri + 3);
        ++t;
    }
    return true;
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
    // The target is shown opaque; what blending left in its alpha channel (253 after a few
    // translucent layers) is not part of the picture.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    out = Image(_width, _height, std::move(pixels));
    return !out.isEmpty();
}

} // namespace vexa
