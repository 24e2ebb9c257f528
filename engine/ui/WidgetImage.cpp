/*
 * Turns one loaded picture into textured quads and hands them to the renderer. load takes a
 * texture from the sprite frame cache or the texture cache and records its rectangle, rotation and
 * trim; buildQuads lays that rectangle over a box, whole or as nine pieces, through addQuad and
 * texCoord. draw runs buildQuads into a reused buffer and, for nine pieces, passes a map that
 * moves edges onto whole pixels. Each object holds its own references to texture and frame, so
 * copying and clearing must keep retains and releases balanced.
 */
#include "engine/ui/WidgetImage.h"

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace vexa::ui {

WidgetImage::WidgetImage(const WidgetImage& o) {
    *this = o;
}

WidgetImage& WidgetImage::operator=(const WidgetImage& o) {
    if (this == &o) return *this;
    // The new pair is retained before the old one is released, so an object held by both sides
    // keeps its count above zero throughout.
    safeRetain(o._texture);
    safeRetain(o._frame);
    safeRelease(_texture);
    safeRelease(_frame);
    _name = o._name;
    _source = o._source;
    _texture = o._texture;
    _frame = o._frame;
    _rect = o._rect;
    _rotated = o._rotated;
    _originalSize = o._originalSize;
    _offset = o._offset;
    _scale9 = o._scale9;
    _insets = o._insets;
    _blend = o._blend;
    return *this;
}

WidgetImage::~WidgetImage() {
    safeRelease(_texture);
    safeRelease(_frame);
}

// Resets what describes the picture but keeps _source, scale-9, insets and blend, so a widget's
// styling survives a change of picture.
void WidgetImage::clear() {
    safeRelease(_texture);
    safeRelease(_frame);
    _name.clear();
    _rect = Rect();
    _rotated = false;
    _originalSize = Size();
    _offset = Vec2();
}

bool WidgetImage::load(const std::string& name, Source source) {
    // The old picture goes first, so a failed load leaves the object empty; _source still records
    // the requested place.
    clear();
    _source = source;
    if (name.empty()) return false;
    auto fromFrame = [&]() {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!f || !f->getTexture()) return false;
        f->retain();
        _frame = f;
        _texture = f->getTexture();
        _texture->retain();
        _rect = f->getRect();
        _rotated = f->isRotated();
        _originalSize = f->getOriginalSize();
        _offset = f->getOffset();
        return true;
    };
    auto fromFile = [&]() {
        Director* d = Director::peekInstance();
        Texture2D* t = d ? d->getTextureCache()->addImage(name) : nullptr;
        if (!t) return false;
        t->retain();
        _texture = t;
        _rect = Rect(0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh()));
        _originalSize = _rect.size;
        return true;
    };
    const bool ok = source == Source::FRAME ? (fromFrame() || fromFile()) : (fromFile() || fromFrame());
    if (ok) _name = name;
    return ok;
}

Size WidgetImage::getOriginalSize() const {
    return _texture ? _originalSize : Size();
}

Vec2 WidgetImage::texCoord(float s, float t) const {
    const float tw = static_cast<float>(_texture->getPixelsWide()),
                th = static_cast<float>(_texture->getPixelsHigh());
    // _rect.size stays in upright picture terms, so a rotated area is size.height wide and
    // size.width high in the texture. With origin (10, 20), size 30x50 and a 100x100 texture, s =
    // 0, t = 0 gives (0.6, 0.2) and s = 1, t = 1 gives (0.1, 0.5).
    if (_rotated) {
        // Stored turned 90 degrees clockwise: the picture's top-left corner is the stored
        // area's top-right one, and the picture's width runs down the texture.
        return Vec2((_rect.origin.x + (1.0f - t) * _rect.size.height) / tw,
                    (_rect.origin.y + s * _rect.size.width) / th);
    }
    return Vec2((_rect.origin.x + s * _rect.size.width) / tw, (_rect.origin.y + t * _rect.size.height) / th);
}

void WidgetImage::addQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                          const Color4B& c, std::vector<Vertex2D>& out) const {
    // Empty or reversed rectangles add nothing, so buildQuads can pass collapsed pieces unchecked;
    // the negated tests reject NaN edges too. out therefore grows by whole groups of four.
    if (!(x1 > x0) || !(y1 > y0)) return;
    // bottom-left, bottom-right, top-left, top-right; t runs down the picture.
    out.push_back({Vec2(x0, y0), c, texCoord(s0, t1)});
    out.push_back({Vec2(x1, y0), c, texCoord(s1, t1)});
    out.push_back({Vec2(x0, y1), c, texCoord(s0, t0)});
    out.push_back({Vec2(x1, y1), c, texCoord(s1, t0)});
}

void WidgetImage::buildQuads(const Rect& box, const Color4B& color, float cropFrom, float cropTo,
                             std::vector<Vertex2D>& out, const PixelMap* snap) const {
    out.clear();
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    cropFrom = std::clamp(cropFrom, 0.0f, 1.0f);
    cropTo = std::clamp(cropTo, cropFrom, 1.0f);
    if (!(cropTo > cropFrom) || box.size.width <= 0 || box.size.height <= 0) return;

    if (!_scale9) {
        // The visible rectangle inside the untrimmed box, scaled to the target box.
        const float ow = _originalSize.width > 0 ? _originalSize.width : _rect.size.width;
        const float oh = _originalSize.height > 0 ? _originalSize.height : _rect.size.height;
        // For a 100x80 original, a 60x40 visible part, offset (10, 0) and a 200x80 box at the
        // origin, kx = 2 and ky = 1; the picture spans x 60 to 180 and y 20 to 60, leaving the
        // trimmed margins blank.
        const float kx = box.size.width / ow, ky = box.size.height / oh;
        const float vx0 = (ow - _rect.size.width) * 0.5f + _offset.x,
                    vy0 = (oh - _rect.size.height) * 0.5f + _offset.y;
        float x0 = box.origin.x + vx0 * kx, x1 = x0 + _rect.size.width * kx;
        const float y0 = box.origin.y + vy0 * ky, y1 = y0 + _rect.size.height * ky;
        // The crop is a window over the box width; the picture is cut, not squeezed.
        const float cx0 = box.origin.x + box.size.width * cropFrom,
                    cx1 = box.origin.x + box.size.width * cropTo;
        // The full width is taken before either edge moves, so both fractions refer to the
        // uncropped picture. In the example above, a crop of 0 to 0.5 cuts at x = 100 and s1 = 1 -
        // 80 / 120 = 1/3. A crop ending inside the blank margin puts x1 left of x0, and addQuad
        // drops it.
        const float w = x1 - x0;
        float s0 = 0.0f, s1 = 1.0f;
        if (cx0 > x0) {
            s0 = (cx0 - x0) / w;
            x0 = cx0;
        }
        if (cx1 < x1) {
            s1 = 1.0f - (x1 - cx1) / w;
            x1 = cx1;
        }
        addQuad(x0, y0, x1, y1, s0, 0.0f, s1, 1.0f, color, out);
        return;
    }

    // Nine pieces over the cropped part of the box; insets shrink evenly when the box is
    // smaller than the two caps of an axis.
    const float bx = box.origin.x + box.size.width * cropFrom;
    const float bw = box.size.width * (cropTo - cropFrom), bh = box.size.height;
    const float pw = _rect.size.width, ph = _rect.size.height;
    // Left and top are served first and the opposite inset gets what remains: 15 and 10 on a 20
    // pixel width become 15 and 5, so the two caps never overlap in the texture.
    float l = std::clamp(_insets.left, 0.0f, pw), r = std::clamp(_insets.right, 0.0f, pw - l);
    float t = std::clamp(_insets.top, 0.0f, ph), b = std::clamp(_insets.bottom, 0.0f, ph - t);
    // Only the drawn caps shrink; l, r, t and b keep the texture sizes. Caps of 20 and 40 over a
    // width of 30 give k = 0.5, so 10 and 20 are drawn and the middle column has no width.
    float dl = l, dr = r, dt = t, db = b;
    if (dl + dr > bw) {
        const float k = bw / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > bh) {
        const float k = bh / (dt + db);
        dt *= k;
        db *= k;
    }
    float xs[4] = {bx, bx + dl, bx + bw - dr, bx + bw};
    const float ss[4] = {0.0f, l / pw, 1.0f - r / pw, 1.0f};
    // Rows from the bottom: y edges up, picture t edges down.
    const float by = box.origin.y;
    float ys[4] = {by, by + db, by + bh - dt, by + bh};
    const float ts[4] = {1.0f, 1.0f - b / ph, t / ph, 0.0f};
    // Each shared edge is moved once, before the pieces are cut, so neighbours get the identical
    // coordinate.
    if (snap) {
        for (float& x : xs)
            x = snap->snapX(x);
        for (float& y : ys)
            y = snap->snapY(y);
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            addQuad(xs[col], ys[row], xs[col + 1], ys[row + 1], ss[col], ts[row + 1], ss[col + 1], ts[row],
                    color, out);
}

void WidgetImage::draw(Renderer* renderer, const Mat4& transform, const Rect& box, const Color4B& color,
                       float cropFrom, float cropTo) const {
    if (!renderer || !_texture) return;
    // The functions stored in map reach transform through a reference held by project, so map must
    // not outlive this call.
    PixelMap map;
    const PixelMap* snap = nullptr;
    if (_scale9) {
        // The software backend draws abutting pieces from rounded corners: an edge a rounding
        // error short of a pixel boundary leaves a row of pixels to neither piece. So the edges
        // are moved onto whole pixels when the widget is drawn unturned (its axes stay the
        // target's), refined twice against the renderer's own projection.
        auto project = [renderer, &transform](float x, float y, Vec2* out) {
            return renderer->projectToTarget(transform.transformPoint(Vec3(x, y, 0)), out);
        };
        const float mx = box.origin.x + box.size.width * 0.5f, my = box.origin.y + box.size.height * 0.5f;
        const float w = std::max(box.size.width, 1.0f), h = std::max(box.size.height, 1.0f);
        Vec2 a, bx, by;
        if (project(box.origin.x, box.origin.y, &a) && project(box.origin.x + w, box.origin.y, &bx) &&
            project(box.origin.x, box.origin.y + h, &by)) {
            const Vec2 ux = (bx - a) / w, uy = (by - a) / h; // pixels per unit along each axis
            // Both scales are divisors below, so near-zero ones are refused. A mirrored axis still
            // passes, since only magnitudes are tested.
            if (std::fabs(ux.y) < 1e-3f && std::fabs(uy.x) < 1e-3f && std::fabs(ux.x) > 1e-3f &&
                std::fabs(uy.y) > 1e-3f) {
                map.snapX = [=](float x) {
                    Vec2 p;
                    if (!project(x, my, &p)) return x;
                    // The target pixel is fixed before the loop, so refinement cannot jump to
                    // another one. If x projects to 2x, x = 10.2 lands on 20.4, the target is 20
                    // and x becomes 10.2 - 0.4 / 2 = 10.
                    const float target = std::round(p.x);
                    for (int i = 0; i < 2 && project(x, my, &p); ++i)
                        x += (target - p.x) / ux.x;
                    return x;
                };
                map.snapY = [=](float y) {
                    Vec2 p;
                    if (!project(mx, y, &p)) return y;
                    const float target = std::round(p.y);
                    for (int i = 0; i < 2 && project(mx, y, &p); ++i)
                        y += (target - p.y) / uy.y;
                    return y;
                };
                snap = &map;
            }
        }
    }
    buildQuads(box, color, cropFrom, cropTo, _scratch, snap);
    if (_scratch.empty()) return;
    renderer->drawQuads(_texture, _scratch.data(), _scratch.size() / 4, transform, _blend);
}

} // namespace vexa::ui
