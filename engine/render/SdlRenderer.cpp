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
    Texture2D* picture = nullptr; // the texture whose handle this is (alive while it is)
    bool streaming = false;       // made SDL_TEXTUREACCESS_STREAMING: its pixels can be locked
    int sx = 1, sy = 1;           // each texel uploaded sx by sy times (see doubleTinySides)
    int scaleMode = -1;           // the SDL_ScaleMode last applied
    unsigned revision = 0;        // the texture's image revision uploaded
    int width = 0, height = 0;    // of the SDL texture, in texels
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

// The four corners of two triangles that share an edge, in the order they first appear;
// false unless exactly four vertices make the pair.
bool quadCorners(const int* tri, int ids[4]) {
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
    return n == 4;
}

// SDL's software renderer draws a pair of triangles that forms a screen-aligned rectangle as
// one scaled copy of the texture rectangle under it, which is right only when u follows x and
// v follows y. A rectangle whose texture runs turned by 90 degrees (a frame stored turned in
// its sheet, a node rotated by a quarter turn) would come out mirrored instead, so such pairs
// are redrawn as a fan of four triangles around the centre, which SDL rasterises as they are.
bool needsFan(const ScreenVertex* v, const int* tri) {
    int ids[4];
    if (!quadCorners(tri, ids)) return false;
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

bool fillTexture(SDL_Texture* t, bool streaming, const Image& img) {
    const std::size_t row = static_cast<std::size_t>(img.getWidth()) * 4;
    if (!streaming) return SDL_UpdateTexture(t, nullptr, img.getPixels().data(), static_cast<int>(row)) == 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < img.getHeight(); ++y)
        std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch,
                    img.getPixels().data() + static_cast<std::size_t>(y) * row, row);
    SDL_UnlockTexture(t);
    return true;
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
    _outputW = width;
    _outputH = height;
    _area = PixelRect{};
    updateArea();
    _clipEnabled = false;
    return true;
}

void SdlRenderer::setTargetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    _outputW = width;
    _outputH = height;
    updateArea();
}

void SdlRenderer::setOutputArea(const PixelRect& area) {
    _area = area;
    updateArea();
}

PixelRect SdlRenderer::getOutputArea() const {
    const PixelRect whole{0, 0, _outputW, _outputH};
    if (_area.isEmpty()) return whole;
    PixelRect a = _area.intersection(whole);
    return a.isEmpty() ? whole : a;
}

void SdlRenderer::updateArea() {
    const PixelRect a = getOutputArea();
    _width = a.w;
    _height = a.h;
}

void SdlRenderer::releaseSdlRenderer() {
    // The textures get their pixels back, and their handles stay without an SDL texture: the
    // next renderer that draws one uploads it again.
    std::vector<Upload*> uploads(_uploads.begin(), _uploads.end());
    for (Upload* u : uploads)
        handBack(u);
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
    const bool here = upload && upload->owner == this && upload->texture;
    if (!here || upload->revision != texture->getRevision()) {
        // First use here (or the texture was uploaded to another renderer, or that renderer
        // is gone, or its pixels changed): upload it now; the old handle's deleter frees the old
        // copy, and changed pixels of the same size go into the SDL texture already there. The
        // pixels are the texture's, or another renderer's, which hands them back first.
        if (upload && upload->owner && upload->owner != this) upload->owner->handBack(upload);
        const Image& original = texture->getImage();
        if (original.isEmpty()) return nullptr;
        // SDL's software triangles sample only the first texel along a side of exactly two
        // texels; such a side is uploaded with every texel doubled, which samples the same.
        Image doubled;
        if (_software && (original.getWidth() == 2 || original.getHeight() == 2))
            doubled = doubleTinySides(original);
        const Image& img = doubled.isEmpty() ? original : doubled;
        if (here && upload->width == img.getWidth() && upload->height == img.getHeight()) {
            if (!fillTexture(upload->texture, upload->streaming, img)) return nullptr;
            upload->revision = texture->getRevision();
            texture->releaseImage();
            return textureScaled(texture, upload);
        }
        // The software renderer keeps a streaming texture as one plain surface, which can be
        // read back without a second copy; other renderers keep theirs on the device.
        SDL_Texture* t = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32,
                                           _software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                           img.getWidth(), img.getHeight());
        if (!t) return nullptr;
        if (!fillTexture(t, _software, img)) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        const int sx = img.getWidth() / original.getWidth(), sy = img.getHeight() / original.getHeight();
        if (here) {
            // Another size: the new SDL texture takes the old one's place under the same handle.
            SDL_DestroyTexture(upload->texture);
            upload->texture = t;
            upload->streaming = _software;
            upload->sx = sx;
            upload->sy = sy;
            upload->scaleMode = -1;
            upload->revision = texture->getRevision();
            upload->width = img.getWidth();
            upload->height = img.getHeight();
            texture->releaseImage();
            return textureScaled(texture, upload);
        }
        if (!adopt(texture, t, _software, sx, sy)) return nullptr;
        upload = static_cast<Upload*>(texture->getBackendHandle());
    }
    return textureScaled(texture, upload);
}

SDL_Texture* SdlRenderer::textureScaled(const Texture2D* texture, Upload* upload) {
    int scale =
        texture->getFilter() == Texture2D::Filter::NEAREST ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (upload->scaleMode != scale) {
        SDL_SetTextureScaleMode(upload->texture, static_cast<SDL_ScaleMode>(scale));
        upload->scaleMode = scale;
    }
    return upload->texture;
}

bool SdlRenderer::adopt(Texture2D* texture, SDL_Texture* t, bool streaming, int sx, int sy) {
    auto* upload = new (std::nothrow) Upload();
    if (!upload) {
        SDL_DestroyTexture(t);
        return false;
    }
    upload->owner = this;
    upload->texture = t;
    upload->picture = texture;
    upload->streaming = streaming;
    upload->sx = sx;
    upload->sy = sy;
    upload->revision = texture->getRevision();
    SDL_QueryTexture(t, nullptr, nullptr, &upload->width, &upload->height);
    _uploads.insert(upload);
    texture->setBackendHandle(upload, [](void* handle) {
        auto* u = static_cast<Upload*>(handle);
        if (u->owner) {
            u->owner->forget(u);
            if (u->texture) SDL_DestroyTexture(u->texture);
        }
        delete u;
    });
    // One copy of each picture: the renderer holds it now.
    texture->releaseImage();
    return true;
}

bool SdlRenderer::uploadTexture(Texture2D* texture) {
    return textureFor(texture) != nullptr;
}

Texture2D* SdlRenderer::createTextureFrom(int width, int height, const std::string& key,
                                          const std::function<bool(uint8_t*, int)>& fill) {
    if (!_sdl || !_software || !fill || !Image::sidesAllowed(width, height)) return nullptr;
    if (width == 2 || height == 2) return nullptr; // uploaded doubled (see textureFor)
    SDL_Texture* t =
        SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    auto* rows = static_cast<uint8_t*>(pixels);
    const bool filled = fill(rows, pitch);
    bool opaque = filled;
    for (int y = 0; y < height && opaque; ++y) {
        const uint8_t* row = rows + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width && opaque; ++x)
            opaque = row[static_cast<std::size_t>(x) * 4 + 3] == 255;
    }
    SDL_UnlockTexture(t);
    Texture2D* texture = filled ? Texture2D::createForUpload(width, height, key) : nullptr;
    if (!texture) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    texture->setOpaque(opaque);
    return adopt(texture, t, true, 1, 1) ? texture : nullptr;
}

void SdlRenderer::handBack(Upload* u) {
    Texture2D* picture = u->picture;
    if (!picture || !u->texture || !picture->getImage().isEmpty()) return;
    const int w = u->width, h = u->height;
    if (w != picture->getPixelsWide() * u->sx || h != picture->getPixelsHigh() * u->sy) return;
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    bool read = false;
    if (u->streaming) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(u->texture, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < h; ++y)
                std::memcpy(&px[static_cast<std::size_t>(y) * w * 4],
                            static_cast<const uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch,
                            static_cast<std::size_t>(w) * 4);
            SDL_UnlockTexture(u->texture);
            read = true;
        }
    } else if (SDL_Texture* target =
                   SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h)) {
        // A device texture: copied texel for texel onto a target and read from there.
        SDL_Texture* before = SDL_GetRenderTarget(_sdl);
        if (SDL_SetRenderTarget(_sdl, target) == 0) {
            SDL_RenderSetClipRect(_sdl, nullptr);
            SDL_SetTextureBlendMode(u->texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(u->texture, SDL_ScaleModeNearest);
            u->scaleMode = SDL_ScaleModeNearest;
            read = SDL_RenderCopy(_sdl, u->texture, nullptr, nullptr) == 0 &&
                   SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) == 0;
            SDL_SetRenderTarget(_sdl, before);
            _clipEnabled = false;
        }
        SDL_DestroyTexture(target);
    }
    Image back;
    if (read) {
        if (u->sx > 1 || u->sy > 1) {
            // Uploaded with doubled texels: every other one is the picture's.
            const int pw = picture->getPixelsWide(), ph = picture->getPixelsHigh();
            std::vector<uint8_t> single(static_cast<std::size_t>(pw) * ph * 4);
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x)
                    std::memcpy(&single[(static_cast<std::size_t>(y) * pw + x) * 4],
                                &px[(static_cast<std::size_t>(y * u->sy) * w + x * u->sx) * 4], 4);
            px.swap(single);
            back = Image(pw, ph, std::move(px));
        } else {
            back = Image(w, h, std::move(px));
        }
    } else {
        // Nothing to read from: a picture of a file is decoded again.
        back.initWithFile(picture->getPath());
    }
    picture->restoreImage(std::move(back));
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
    // The viewport is set every frame: SDL resets it when the window changes size. Clearing
    // ignores the viewport, so the bars beside the area are cleared too.
    const PixelRect a = getOutputArea();
    const SDL_Rect viewport{a.x, a.y, a.w, a.h};
    SDL_RenderSetViewport(_sdl, &viewport);
    SDL_RenderSetClipRect(_sdl, nullptr);
    _clipEnabled = false;
    _frameClear = color;
    _clearPending = true;
    _opaque = OpaqueStats{};
    if (!isOpaqueDrawing()) clearNow();
}

void SdlRenderer::clearNow() {
    _clearPending = false;
    // SDL clears the whole target whatever the clip rectangle.
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, _frameClear.r, _frameClear.g, _frameClear.b, _frameClear.a);
    SDL_RenderClear(_sdl);
}

bool SdlRenderer::coversTarget(const RenderBatch& batch) const {
    if (!batch.texture || batch.indexCount < 6) return false;
    int ids[4];
    if (!quadCorners(batch.indices, ids) || needsFan(batch.vertices, batch.indices)) return false;
    float x0 = batch.vertices[ids[0]].x, x1 = x0, y0 = batch.vertices[ids[0]].y, y1 = y0;
    for (int id : ids) {
        x0 = std::min(x0, batch.vertices[id].x);
        x1 = std::max(x1, batch.vertices[id].x);
        y0 = std::min(y0, batch.vertices[id].y);
        y1 = std::max(y1, batch.vertices[id].y);
    }
    // Screen-aligned: every corner on the box; and not so far out that it would be cut.
    const float w = static_cast<float>(_width), h = static_cast<float>(_height), band = std::max(w, h);
    for (int id : ids) {
        const ScreenVertex& p = batch.vertices[id];
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
    }
    return x0 <= 0.0f && y0 <= 0.0f && x1 >= w && y1 >= h && x0 >= -band && y0 >= -band && x1 <= w + band &&
           y1 <= h + band;
}

void SdlRenderer::submitBatch(const RenderBatch& batch) {
    if (!_sdl || batch.clip.isEmpty()) return;
    // A normal blend of opaque pixels replaces what is under them: drawn as such, the software
    // renderer copies instead of blending, and the picture is the same.
    BlendMode mode = batch.blend;
    if (isOpaqueDrawing() && mode == BlendMode::ALPHA && batch.opaque) {
        mode = BlendMode::NONE;
        ++_opaque.unblendedBatches;
    }
    SDL_Texture* tex = nullptr;
    if (batch.texture) {
        tex = textureFor(batch.texture);
        if (!tex) return;
        SDL_SetTextureBlendMode(tex, toSdl(mode));
    }
    if (_clearPending) {
        // Bars beside an output area are only ever cleared: then the clear always runs.
        const bool whole = batch.clip.x <= 0 && batch.clip.y <= 0 && batch.clip.x + batch.clip.w >= _width &&
                           batch.clip.y + batch.clip.h >= _height && _width == _outputW &&
                           _height == _outputH;
        if (tex && mode == BlendMode::NONE && whole && coversTarget(batch)) {
            _clearPending = false; // every pixel is drawn over
            _opaque.clearSkipped = true;
        } else {
            clearNow();
        }
    }
    if (!tex) SDL_SetRenderDrawBlendMode(_sdl, toSdl(mode));
    applyClip(batch.clip);
    RenderBatch drawn = batch;
    if (isOpaqueDrawing() && (mode == BlendMode::ALPHA || mode == BlendMode::ADD) &&
        dropInvisibleQuads(drawn)) {
        if (_visibleIndices.empty()) return;
        drawn.indices = _visibleIndices.data();
        drawn.indexCount = static_cast<int>(_visibleIndices.size());
    }
    if (_software && cutFarGeometry(drawn, tex)) {
        if (_clippedIndices.empty()) return;
        drawn.vertices = _clippedVertices.data();
        drawn.vertexCount = static_cast<int>(_clippedVertices.size());
        drawn.indices = _clippedIndices.data();
        drawn.indexCount = static_cast<int>(_clippedIndices.size());
    }
    if (tex && _software && fixTurnedRectangles(drawn)) {
        drawn.vertices = _fixedVertices.data();
        drawn.vertexCount = static_cast<int>(_fixedVertices.size());
        drawn.indices = _fixedIndices.data();
        drawn.indexCount = static_cast<int>(_fixedIndices.size());
    }
    SDL_RenderGeometry(_sdl, tex, reinterpret_cast<const SDL_Vertex*>(drawn.vertices), drawn.vertexCount,
                       drawn.indices, drawn.indexCount);
}

namespace {

ScreenVertex lerpVertex(const ScreenVertex& a, const ScreenVertex& b, float t) {
    auto mix8 = [t](uint8_t p, uint8_t q) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(p) + (static_cast<float>(q) - p) * t));
    };
    ScreenVertex o;
    o.x = a.x + (b.x - a.x) * t;
    o.y = a.y + (b.y - a.y) * t;
    o.u = a.u + (b.u - a.u) * t;
    o.v = a.v + (b.v - a.v) * t;
    o.r = mix8(a.r, b.r);
    o.g = mix8(a.g, b.g);
    o.b = mix8(a.b, b.b);
    o.a = mix8(a.a, b.a);
    return o;
}

// Keeps the part of a convex polygon on one side of an axis-aligned line: the side where
// (axis == 0 ? x : y) * sign <= limit * sign.
void clipPolygon(std::vector<ScreenVertex>& poly, std::vector<ScreenVertex>& scratch, int axis, float limit,
                 float sign) {
    scratch.clear();
    const std::size_t n = poly.size();
    auto inside = [&](const ScreenVertex& p) { return ((axis == 0 ? p.x : p.y) - limit) * sign <= 0.0f; };
    for (std::size_t i = 0; i < n; ++i) {
        const ScreenVertex& cur = poly[i];
        const ScreenVertex& next = poly[(i + 1) % n];
        const bool curIn = inside(cur), nextIn = inside(next);
        if (curIn) scratch.push_back(cur);
        if (curIn != nextIn) {
            const float c = axis == 0 ? cur.x : cur.y, d = axis == 0 ? next.x : next.y;
            ScreenVertex cut = lerpVertex(cur, next, (limit - c) / (d - c));
            (axis == 0 ? cut.x : cut.y) = limit; // exactly on the line
            scratch.push_back(cut);
        }
    }
    poly.swap(scratch);
}

// An affine map from texel coordinates (s, t) to the screen, and back.
struct TexelMap {
    double ax, bx, cx, ay, by, cy; // x = ax s + bx t + cx, y = ay s + by t + cy
    double det;
    bool fromCorners(const ScreenVertex& p, const ScreenVertex& q, const ScreenVertex& r, double tw,
                     double th) {
        const double s0 = p.u * tw, t0 = p.v * th, s1 = q.u * tw, t1 = q.v * th, s2 = r.u * tw, t2 = r.v * th;
        const double d = (s1 - s0) * (t2 - t0) - (s2 - s0) * (t1 - t0);
        if (std::fabs(d) < 1e-12) return false;
        ax = ((q.x - p.x) * (t2 - t0) - (r.x - p.x) * (t1 - t0)) / d;
        bx = ((r.x - p.x) * (s1 - s0) - (q.x - p.x) * (s2 - s0)) / d;
        ay = ((q.y - p.y) * (t2 - t0) - (r.y - p.y) * (t1 - t0)) / d;
        by = ((r.y - p.y) * (s1 - s0) - (q.y - p.y) * (s2 - s0)) / d;
        cx = p.x - ax * s0 - bx * t0;
        cy = p.y - ay * s0 - by * t0;
        det = ax * by - bx * ay;
        return std::fabs(det) > 1e-12 && std::isfinite(det);
    }
    void toScreen(double s, double t, float& x, float& y) const {
        x = static_cast<float>(ax * s + bx * t + cx);
        y = static_cast<float>(ay * s + by * t + cy);
    }
    void toTexels(double x, double y, double& s, double& t) const {
        const double dx = x - cx, dy = y - cy;
        s = (by * dx - bx * dy) / det;
        t = (ax * dy - ay * dx) / det;
    }
};

} // namespace

bool SdlRenderer::cutFarGeometry(const RenderBatch& batch, SDL_Texture* tex) {
    // SDL's software renderer copies a rectangle of two triangles that crosses the target's
    // edge through a temporary surface of the whole rectangle: a sprite scaled far past the
    // target would ask for gigabytes. Geometry that reaches more than a target's size past an
    // edge is cut down; the rest is left as it is.
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    const float band = std::max(w, h);
    auto far = [&](const ScreenVertex& p) {
        return p.x < -band || p.y < -band || p.x > w + band || p.y > h + band;
    };
    const int triangles = batch.indexCount / 3;
    bool any = false;
    for (int i = 0; i < triangles * 3 && !any; ++i)
        any = far(batch.vertices[batch.indices[i]]);
    if (!any) return false;

    int texW = 0, texH = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    _clippedVertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
    _clippedIndices.clear();
    std::vector<ScreenVertex> poly, scratch;
    // A polygon cut to the target, as triangles of their own vertices (so that SDL does not
    // take two of them for a rectangle again); with texel >= 0 every corner reads that texel.
    auto emitCut = [&](std::vector<ScreenVertex> shape, double texelS, double texelT) {
        poly.swap(shape);
        clipPolygon(poly, scratch, 0, 0.0f, -1.0f);
        if (poly.size() >= 3) clipPolygon(poly, scratch, 0, w, 1.0f);
        if (poly.size() >= 3) clipPolygon(poly, scratch, 1, 0.0f, -1.0f);
        if (poly.size() >= 3) clipPolygon(poly, scratch, 1, h, 1.0f);
        if (texelS >= 0.0)
            for (ScreenVertex& p : poly) {
                p.u = static_cast<float>(texelS / texW);
                p.v = static_cast<float>(texelT / texH);
            }
        for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
            const int base = static_cast<int>(_clippedVertices.size());
            _clippedVertices.insert(_clippedVertices.end(), {poly[0], poly[k], poly[k + 1]});
            _clippedIndices.insert(_clippedIndices.end(), {base, base + 1, base + 2});
        }
    };
    auto colourAt = [](const ScreenVertex c[4], double a, double b, ScreenVertex& out) {
        // Bilinear over the corners (s0,t0) (s1,t0) (s1,t1) (s0,t1).
        auto mix = [&](uint8_t ScreenVertex::*ch) {
            const double v = (1 - a) * (1 - b) * (c[0].*ch) + a * (1 - b) * (c[1].*ch) + a * b * (c[2].*ch) +
                             (1 - a) * b * (c[3].*ch);
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        };
        out.r = mix(&ScreenVertex::r);
        out.g = mix(&ScreenVertex::g);
        out.b = mix(&ScreenVertex::b);
        out.a = mix(&ScreenVertex::a);
    };

    int t = 0;
    while (t < triangles) {
        const int* tri = batch.indices + t * 3;
        const ScreenVertex &a = batch.vertices[tri[0]], &b = batch.vertices[tri[1]],
                           &c = batch.vertices[tri[2]];
        int ids[4];
        const bool pair = t + 1 < triangles && quadCorners(tri, ids);
        bool farPair = far(a) || far(b) || far(c);
        if (pair)
            for (int k = 3; k < 6; ++k)
                farPair = farPair || far(batch.vertices[tri[k]]);
        if (!farPair) {
            _clippedIndices.insert(_clippedIndices.end(), tri, tri + (pair ? 6 : 3));
            t += pair ? 2 : 1;
            continue;
        }
        TexelMap map;
        double sMin = 0, sMax = 0, tMin = 0, tMax = 0;
        bool textured = pair && tex && texW > 0 && texH > 0 &&
                        map.fromCorners(batch.vertices[ids[0]], batch.vertices[ids[1]],
                                        batch.vertices[ids[2]], texW, texH);
        if (textured) {
            // A rectangle of texels, mapped onto a parallelogram.
            sMin = tMin = 1e300;
            sMax = tMax = -1e300;
            for (int id : ids) {
                const ScreenVertex& p = batch.vertices[id];
                sMin = std::min(sMin, double(p.u) * texW);
                sMax = std::max(sMax, double(p.u) * texW);
                tMin = std::min(tMin, double(p.v) * texH);
                tMax = std::max(tMax, double(p.v) * texH);
            }
            for (int id : ids) {
                const ScreenVertex& p = batch.vertices[id];
                const double ps = double(p.u) * texW, pt = double(p.v) * texH;
                float x, y;
                map.toScreen(ps, pt, x, y);
                const bool corner = (ps == sMin || ps == sMax) && (pt == tMin || pt == tMax);
                textured = textured && corner && std::fabs(x - p.x) < 0.5f + 1e-6f * std::fabs(p.x) &&
                           std::fabs(y - p.y) < 0.5f + 1e-6f * std::fabs(p.y);
            }
        }
        if (!textured) {
            // Untextured, or not a rectangle of texels: cut at the target's edges. A texture is
            // then read a texel off at the cut (SDL reads texels by whole numbers).
            emitCut({a, b, c}, -1, -1);
            if (pair) {
                const int* second = tri + 3;
                emitCut({batch.vertices[second[0]], batch.vertices[second[1]], batch.vertices[second[2]]}, -1,
                        -1);
            }
            t += pair ? 2 : 1;
            continue;
        }
        // The texels the target sees, widened to whole texels: cutting there keeps every
        // texel where it was.
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (auto [x, y] : {std::pair{-1.0, -1.0}, {w + 1.0, -1.0}, {w + 1.0, h + 1.0}, {-1.0, h + 1.0}}) {
            double ps, pt;
            map.toTexels(x, y, ps, pt);
            lo[0] = std::min(lo[0], ps);
            hi[0] = std::max(hi[0], ps);
            lo[1] = std::min(lo[1], pt);
            hi[1] = std::max(hi[1], pt);
        }
        const double s0 = std::max(sMin, std::floor(lo[0])), s1 = std::min(sMax, std::ceil(hi[0]));
        const double t0 = std::max(tMin, std::floor(lo[1])), t1 = std::min(tMax, std::ceil(hi[1]));
        t += 2;
        if (!(s0 < s1) || !(t0 < t1)) continue; // nothing of it on the target
        ScreenVertex corners[4];                // (sMin,tMin) (sMax,tMin) (sMax,tMax) (sMin,tMax)
        for (int id : ids) {
            const ScreenVertex& p = batch.vertices[id];
            const int k = (double(p.u) * texW == sMin ? 0 : 1) + (double(p.v) * texH == tMin ? 0 : 1) * 2;
            corners[k == 2 ? 3 : k == 3 ? 2 : k] = p;
        }
        auto vertexAt = [&](double ps, double pt) {
            ScreenVertex v;
            map.toScreen(ps, pt, v.x, v.y);
            v.u = static_cast<float>(ps / texW);
            v.v = static_cast<float>(pt / texH);
            colourAt(corners, sMax > sMin ? (ps - sMin) / (sMax - sMin) : 0,
                     tMax > tMin ? (pt - tMin) / (tMax - tMin) : 0, v);
            return v;
        };
        ScreenVertex cut[4] = {vertexAt(s0, t0), vertexAt(s1, t0), vertexAt(s1, t1), vertexAt(s0, t1)};
        if (!far(cut[0]) && !far(cut[1]) && !far(cut[2]) && !far(cut[3])) {
            // The same two triangles over fewer texels, each corner where it was in the pair.
            const int base = static_cast<int>(_clippedVertices.size());
            int slot[4];
            for (int k = 0; k < 4; ++k) {
                const ScreenVertex& p = batch.vertices[ids[k]];
                const int side =
                    (double(p.u) * texW == sMin ? 0 : 1) + (double(p.v) * texH == tMin ? 0 : 1) * 2;
                slot[k] = side == 2 ? 3 : side == 3 ? 2 : side;
                _clippedVertices.push_back(cut[slot[k]]);
            }
            for (int k = 0; k < 6; ++k) {
                int which = 0;
                while (ids[which] != tri[k])
                    ++which;
                _clippedIndices.push_back(base + which);
            }
            continue;
        }
        // Texels larger than the target: one piece per texel, cut to the target, each reading
        // its own texel. (Only a few texels can be that large and still meet the target; a
        // shape that would need more pieces is cut at the edges instead.)
        if ((std::ceil(s1) - std::floor(s0)) * (std::ceil(t1) - std::floor(t0)) > 65536.0) {
            emitCut({cut[0], cut[1], cut[2], cut[3]}, -1, -1);
            continue;
        }
        for (double ps = s0; ps < s1; ps = std::floor(ps) + 1.0)
            for (double pt = t0; pt < t1; pt = std::floor(pt) + 1.0) {
                const double ps1 = std::min(s1, std::floor(ps) + 1.0),
                             pt1 = std::min(t1, std::floor(pt) + 1.0);
                emitCut({vertexAt(ps, pt), vertexAt(ps1, pt), vertexAt(ps1, pt1), vertexAt(ps, pt1)},
                        std::floor(ps) + 0.5, std::floor(pt) + 0.5);
            }
    }
    return true;
}

bool SdlRenderer::dropInvisibleQuads(const RenderBatch& batch) {
    // A corner alpha of 0 everywhere makes every pixel's alpha 0 (the colour is interpolated
    // and multiplies the texel), and a normal or additive blend of alpha 0 leaves the target
    // as it was to the byte; yet SDL copies such a rectangle pixel by pixel (a mirrored one
    // through a temporary surface). Faded-out pieces of a sheet (a window light between
    // blinks) are such quads. Only whole quads go, and only where the triangles around them
    // share no vertex with them or with each other, so that the rest pair up into rectangles
    // as they did before (SDL pairs consecutive triangles that share an edge).
    const int triangles = batch.indexCount / 3;
    auto shares = [](const int* p, const int* q) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (p[i] == q[j]) return true;
        return false;
    };
    auto invisible = [&](const int* tri, const int* before, const int* after) {
        int ids[4];
        if (!quadCorners(tri, ids)) return false;
        for (int id : ids)
            if (batch.vertices[id].a != 0) return false;
        for (const int* n : {before, after})
            if (n && (shares(n, tri) || shares(n, tri + 3))) return false;
        return !(before && after && shares(before, after));
    };
    bool any = false;
    _visibleIndices.clear();
    int t = 0;
    while (t < triangles) {
        const int* tri = batch.indices + t * 3;
        const int* before = _visibleIndices.empty() ? nullptr : &_visibleIndices[_visibleIndices.size() - 3];
        const int* after = t + 2 < triangles ? tri + 6 : nullptr;
        if (t + 1 < triangles && invisible(tri, before, after)) {
            ++_opaque.skippedQuads;
            any = true;
            t += 2;
            continue;
        }
        _visibleIndices.insert(_visibleIndices.end(), tri, tri + 3);
        ++t;
    }
    return any;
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
            int ids[4];
            quadCorners(tri, ids);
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
    if (!_sdl) return;
    if (_clearPending) clearNow(); // nothing was drawn
    _lastOpaque = _opaque;
    present();
}

void SdlRenderer::present() {
    SDL_RenderPresent(_sdl);
}

bool SdlRenderer::captureOutput(Image& out) {
    if (!_sdl || _outputW <= 0 || _outputH <= 0) return false;
    // Read with the whole output as the viewport: SDL's OpenGL renderer reads a viewport away
    // from the origin wrongly, so an area is cut out of the whole output instead.
    SDL_RenderSetViewport(_sdl, nullptr);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(_outputW) * _outputH * 4);
    if (SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), _outputW * 4) != 0)
        return false;
    // The target is shown opaque; what blending left in its alpha channel (253 after a few
    // translucent layers) is not part of the picture.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    out = Image(_outputW, _outputH, std::move(pixels));
    return !out.isEmpty();
}

bool SdlRenderer::captureFrame(Image& out) {
    Image whole;
    if (!captureOutput(whole)) return false;
    const PixelRect a = getOutputArea();
    if (a.x == 0 && a.y == 0 && a.w == _outputW && a.h == _outputH) {
        out = std::move(whole);
        return true;
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(a.w) * a.h * 4);
    const std::vector<uint8_t>& src = whole.getPixels();
    for (int y = 0; y < a.h; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * a.w * 4],
                    &src[(static_cast<std::size_t>(a.y + y) * _outputW + a.x) * 4],
                    static_cast<std::size_t>(a.w) * 4);
    out = Image(a.w, a.h, std::move(pixels));
    return !out.isEmpty();
}

} // namespace vexa
