/*
 * Turns a rectangle of a texture into coloured quads for the renderer. The init, texture and frame
 * setters end up in the three-argument setTextureRect, which fixes the content size and the quad
 * origin and marks the cached geometry stale. Geometry is built lazily: draw asks getQuads, which
 * rebuilds when a setter marked it or when the shared texture's wrap or size has changed since the
 * last build. The cache stays white, and draw tints a copy. A texture or frame is retained before
 * the old one is released.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {

// One piece of a rectangle along one axis: [p0, p1] in texels from the rectangle's start,
// drawn with texture coordinates t0..t1.
struct Segment {
    float p0, p1, t0, t1;
};

// Splits [start, start + length] of a texture of size texels along one axis into pieces that
// each lie within one copy of the texture (REPEAT) or within the texture and its two clamped
// margins (CLAMP).
void axisSegments(float start, float length, float size, Texture2D::Wrap wrap, std::size_t cap,
                  std::vector<Segment>& out) {
    // An empty out tells rebuildQuads that there is nothing to draw, which is the result for a
    // zero, negative or NaN length or size.
    out.clear();
    if (!(length > 0.0f) || !(size > 0.0f)) return;
    const float end = start + length;
    if (start >= 0.0f && end <= size) {
        out.push_back({0.0f, length, start / size, end / size});
        return;
    }
    // Example: start -10, length 84, size 64 gives three pieces, 0..10 with t 0.84..1, 10..74 with
    // t 0..1 and 74..84 with t 0..0.16. Doubles keep k * size accurate when the rectangle lies
    // many periods away from the texture.
    if (wrap == Texture2D::Wrap::REPEAT) {
        double k = std::floor(static_cast<double>(start) / size);
        double s = start;
        while (s < end) {
            // The cap bounds time and memory for huge rectangles. The caller passes one more than
            // kMaxTiles, so an axis cut short here still exceeds the limit and takes the stretched
            // path.
            if (out.size() >= cap) return;
            double periodEnd = (k + 1.0) * size;
            double e = std::min<double>(end, periodEnd);
            float t0 = static_cast<float>((s - k * size) / size),
                  t1 = static_cast<float>((e - k * size) / size);
            // Rounding can leave a period with no width; it is skipped, and k still advances so
            // that the loop ends.
            if (e > s) out.push_back({static_cast<float>(s - start), static_cast<float>(e - start), t0, t1});
            s = e;
            k += 1.0;
        }
        return;
    }
    // Outside the texture a clamped axis repeats its edge texel: that texel stretched over the
    // margin (a span of one texel rather than none, which the backends would not sample).
    const float texel = 1.0f / size;
    if (start < 0.0f) out.push_back({0.0f, std::min(end, 0.0f) - start, 0.0f, texel});
    // Example: start -8, length 80, size 64 gives a left margin 0..8, the texture itself at 8..72
    // and a right margin 72..80. A rectangle wholly outside the texture has e <= s here and yields
    // just its margin.
    const float s = std::max(start, 0.0f), e = std::min(end, size);
    if (e > s) out.push_back({s - start, e - start, s / size, e / size});
    if (end > size) out.push_back({std::max(start, size) - start, length, 1.0f - texel, 1.0f});
}

} // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() {
    safeRelease(_texture);
    safeRelease(_spriteFrame);
}

// The create functions share one pattern: construct, run the matching init, then hand over an
// autoreleased object the caller must retain to keep. When init fails nothing else holds the
// sprite yet, so it is deleted directly.
Sprite* Sprite::create() {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& fileName) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithFile(fileName)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithFile(fileName, rect)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithTexture(texture)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithTexture(texture, rect, rotated)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithSpriteFrame(frame)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithSpriteFrameName(frameName)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
    Director* d = Director::getInstance();
    Texture2D* t = d->getTextureCache()->addImage(fileName);
    return t && initWithTexture(t);
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    Director* d = Director::getInstance();
    Texture2D* t = d->getTextureCache()->addImage(fileName);
    return t && initWithTexture(t, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The texture is checked before init so that a null one fails without touching the node.
    if (!texture || !init()) return false;
    // With no rectangle set yet, setTexture first selects the whole texture; the next call
    // replaces that with the requested rectangle, so the order matters.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return f && initWithSpriteFrame(f);
}

// ---- texture -----------------------------------------------------------------------------

bool Sprite::setTexture(const std::string& fileName) {
    // The image is loaded before any member changes, which is what leaves the sprite as it was on
    // failure.
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
    if (!t) return false;
    setTexture(t);
    safeRelease(_spriteFrame);
    _frameOffset = Vec2::ZERO;
    setTextureRect(Rect(Vec2::ZERO, t->getContentSize()));
    return true;
}

// Null is accepted: the sprite lets go of its texture and frame and draws nothing, but keeps its
// rectangle for the next texture.
void Sprite::setTexture(Texture2D* texture) {
    if (texture != _texture) {
        safeRetain(texture);
        safeRelease(_texture);
        _texture = texture;
        // The frame set before no longer describes what is shown.
        if (_spriteFrame && _spriteFrame->getTexture() != texture) safeRelease(_spriteFrame);
        markQuadsDirty();
    }
    // Both sides must be empty for the whole texture to be taken; a rectangle of 0 x 10 counts as
    // set and is kept.
    if (_texture && _rect.size.width <= 0.0f && _rect.size.height <= 0.0f)
        setTextureRect(Rect(Vec2::ZERO, _texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    // A plain rectangle has no trimming, so the old frame and its offset must go before the
    // placement is computed from them.
    safeRelease(_spriteFrame);
    _frameOffset = Vec2::ZERO;
    setTextureRect(rect, false, rect.size);
}

// Leaves _spriteFrame and _frameOffset alone, so a caller that shows a frame must set the offset
// first. Example: a 60 x 40 rectangle in an untrimmed 100 x 80 box with offset (5, -10) gets the
// quad origin (20 + 5, 20 - 10) = (25, 10).
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    // The kept pixels sit centred in the untrimmed box, moved by the frame's offset.
    _quadOrigin = Vec2((untrimmedSize.width - rect.size.width) * 0.5f + _frameOffset.x,
                       (untrimmedSize.height - rect.size.height) * 0.5f + _frameOffset.y);
    markQuadsDirty();
}

void Sprite::setTexParameters(Texture2D::Filter filter, Texture2D::Wrap wrapS, Texture2D::Wrap wrapT) {
    if (!_texture) return;
    _texture->setFilter(filter);
    _texture->setWrap(wrapS, wrapT);
    // Marks just this sprite; others that show the same texture notice a new wrap by the
    // comparison in getQuads.
    markQuadsDirty();
}

// ---- sprite frames -----------------------------------------------------------------------

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retaining first keeps the frame alive when it is the one already shown and the sprite holds
    // its last reference.
    frame->retain();
    safeRelease(_spriteFrame);
    _spriteFrame = frame;
    // The texture is swapped here and not through setTexture, because with an empty rectangle that
    // call would reach the plain setTextureRect and release the frame just stored.
    if (frame->getTexture() != _texture) {
        frame->getTexture()->retain();
        safeRelease(_texture);
        _texture = frame->getTexture();
    }
    _frameOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (_spriteFrame) return _spriteFrame;
    if (!_texture) return nullptr;
    // The new frame is not stored, so repeated calls return different objects; compare with
    // isFrameDisplayed rather than by pointer.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _frameOffset, getContentSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares by value, so two frame objects for the same area match. The trim offset and
    // untrimmed size are not compared.
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated;
}

// ---- looks -------------------------------------------------------------------------------

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    markQuadsDirty();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    markQuadsDirty();
}

// ---- geometry ----------------------------------------------------------------------------

void Sprite::getUntiledQuad(Vertex2D out[4]) const {
    // Works without a texture too: a size of 1 then stands in for the divisor, and just the
    // positions are meaningful.
    const float x0 = _quadOrigin.x, y0 = _quadOrigin.y;
    const float x1 = x0 + _rect.size.width, y1 = y0 + _rect.size.height;
    const float tw = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
    const float th = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
    const Size& cs = getContentSize();
    // Flipping moves the vertices and leaves the texture coordinates alone. In a content width of
    // 100, edges at 10 and 70 land at 90 and 30, so trimmed margins change sides as well. The
    // vertex order then names corners of the picture, not of the screen.
    auto fx = [&](float x) { return _flippedX ? cs.width - x : x; };
    auto fy = [&](float y) { return _flippedY ? cs.height - y : y; };
    out[0].position = Vec2(fx(x0), fy(y0));
    out[1].position = Vec2(fx(x1), fy(y0));
    out[2].position = Vec2(fx(x0), fy(y1));
    out[3].position = Vec2(fx(x1), fy(y1));
    if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the picture's left edge runs along the stored
        // area's top edge.
        const float l = _rect.origin.x / tw, r = (_rect.origin.x + _rect.size.height) / tw;
        // Width and height trade places because the rectangle keeps its unturned size. A 60 x 40
        // piece at (0, 0) of a 128 x 128 texture covers 40 across and 60 down: r = 0.3125, b =
        // 0.46875.
        const float t = _rect.origin.y / th, b = (_rect.origin.y + _rect.size.width) / th;
        out[0].texCoord = Vec2(l, t);
        out[1].texCoord = Vec2(l, b);
        out[2].texCoord = Vec2(r, t);
        out[3].texCoord = Vec2(r, b);
    } else {
        const float l = _rect.origin.x / tw, r = (_rect.origin.x + _rect.size.width) / tw;
        const float t = _rect.origin.y / th, b = (_rect.origin.y + _rect.size.height) / th;
        out[0].texCoord = Vec2(l, b);
        out[1].texCoord = Vec2(r, b);
        out[2].texCoord = Vec2(l, t);
        out[3].texCoord = Vec2(r, t);
    }
    for (int i = 0; i < 4; ++i)
        out[i].color = Color4B::WHITE;
}

void Sprite::rebuildQuads() const {
    _quads.clear();
    // Cleared before the early returns, so a sprite with nothing to draw is not rebuilt on each
    // call.
    _quadsDirty = false;
    if (!_texture) return;
    // These four values are the state getQuads compares against; a texture property that starts to
    // affect the geometry must be recorded here and checked there.
    _builtWrapS = _texture->getWrapS();
    _builtWrapT = _texture->getWrapT();
    _builtTexW = _texture->getPixelsWide();
    _builtTexH = _texture->getPixelsHigh();
    const float tw = static_cast<float>(_builtTexW), th = static_cast<float>(_builtTexH);
    const bool inside =
        _rect.getMinX() >= 0.0f && _rect.getMinY() >= 0.0f && _rect.getMaxX() <= tw && _rect.getMaxY() <= th;
    // A rotated rectangle is never tiled, even when it reaches outside the texture.
    if (_rectRotated || inside) {
        _quads.resize(4);
        getUntiledQuad(_quads.data());
        return;
    }
    std::vector<Segment> xs, ys;
    axisSegments(_rect.origin.x, _rect.size.width, tw, _builtWrapS, kMaxTiles + 1, xs);
    axisSegments(_rect.origin.y, _rect.size.height, th, _builtWrapT, kMaxTiles + 1, ys);
    if (xs.empty() || ys.empty()) return;
    // 64 x 64 pieces make 4096 quads and are still tiled; 65 x 64 make 4160 and become one quad.
    if (xs.size() * ys.size() > kMaxTiles) {
        // Too many tiles to be worth drawing one by one: stretch (texture coordinates clamp).
        _quads.resize(4);
        getUntiledQuad(_quads.data());
        return;
    }
    const Size& cs = getContentSize();
    auto fx = [&](float x) { return _flippedX ? cs.width - x : x; };
    auto fy = [&](float y) { return _flippedY ? cs.height - y : y; };
    // Segment offsets along y are measured downwards from this edge. With top = 80, a piece 8..72
    // spans y from 8 to 72, its p0 side being the upper one.
    const float x0 = _quadOrigin.x, top = _quadOrigin.y + _rect.size.height;
    _quads.reserve(xs.size() * ys.size() * 4);
    for (const Segment& sy : ys) {
        // Texture rows run down from the rectangle's top; the sprite's y runs up.
        const float yb = top - sy.p1, yt = top - sy.p0;
        for (const Segment& sx : xs) {
            const float xl = x0 + sx.p0, xr = x0 + sx.p1;
            Vertex2D q[4];
            q[0].position = Vec2(fx(xl), fy(yb));
            q[0].texCoord = Vec2(sx.t0, sy.t1);
            q[1].position = Vec2(fx(xr), fy(yb));
            q[1].texCoord = Vec2(sx.t1, sy.t1);
            q[2].position = Vec2(fx(xl), fy(yt));
            q[2].texCoord = Vec2(sx.t0, sy.t0);
            q[3].position = Vec2(fx(xr), fy(yt));
            q[3].texCoord = Vec2(sx.t1, sy.t0);
            _quads.insert(_quads.end(), q, q + 4);
        }
    }
}

// The reference points at the cache, whose contents change at the next rebuild.
const std::vector<Vertex2D>& Sprite::getQuads() const {
    if (_texture && (_texture->getWrapS() != _builtWrapS || _texture->getWrapT() != _builtWrapT ||
                     _texture->getPixelsWide() != _builtTexW || _texture->getPixelsHigh() != _builtTexH))
        _quadsDirty = true;
    if (_quadsDirty) rebuildQuads();
    return _quads;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform) {
    if (!_texture || !renderer) return;
    const std::vector<Vertex2D>& quads = getQuads();
    if (quads.empty()) return;
    const Color4B c(getDisplayedColor(), getDisplayedOpacity());
    // Tinting a copy means a colour or opacity change needs no new geometry, and reusing the
    // member's storage avoids an allocation per frame once it has grown.
    _tinted.assign(quads.begin(), quads.end());
    for (Vertex2D& v : _tinted)
        v.color = c;
    renderer->drawQuads(_texture, _tinted.data(), _tinted.size() / 4, transform, _blendFunc);
}

} // namespace vexa
