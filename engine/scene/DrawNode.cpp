/*
 * Turns shapes into coloured triangles in two growing arrays, vertices and 16-bit indices, which
 * are kept across frames and sent as one batch on each draw. Outlines become quads along their
 * edges and fills become triangle fans; both end in addTriangle, the one place that appends and
 * that turns away unusable points. A shape's colour is fixed when it is added, while the node's
 * tint is applied to a copy at draw time, so later tint changes reach shapes already present.
 */
#include "engine/scene/DrawNode.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace vexa {

namespace {

// Channels are clamped to 0..1 and rounded, so 0.5 gives 128. The negated comparison also sends
// NaN to 0, which must not reach lround.
Color4B toColor4B(const Color4F& c) {
    auto ch = [](float v) {
        if (!(v >= 0.0f)) return static_cast<uint8_t>(0);
        if (v >= 1.0f) return static_cast<uint8_t>(255);
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    return Color4B(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

bool finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

DrawNode* DrawNode::create() {
    DrawNode* d = new (std::nothrow) DrawNode();
    if (d && d->init()) {
        d->autorelease();
        return d;
    }
    delete d;
    return nullptr;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    if (!finite(a) || !finite(b) || !finite(c)) return;
    // Indices are 16 bits: a node that has drawn that much ignores further shapes.
    if (_vertices.size() + 3 > std::numeric_limits<uint16_t>::max()) return;
    // Triangles share no vertices, so the limit admits 21845 of them: 65535 vertices with 65534 as
    // the highest index, which keeps these casts from wrapping.
    const auto base = static_cast<uint16_t>(_vertices.size());
    _vertices.push_back({a, color, Vec2::ZERO});
    _vertices.push_back({b, color, Vec2::ZERO});
    _vertices.push_back({c, color, Vec2::ZERO});
    _indices.push_back(base);
    _indices.push_back(static_cast<uint16_t>(base + 1));
    _indices.push_back(static_cast<uint16_t>(base + 2));
}

// The corners must run around the outline, since the quad is split along the diagonal from a to c;
// a crossing order would fill a different area.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 dir = to - from;
    float len = dir.length();
    // Without a length there is no direction to normalise, so a zero-length segment adds nothing.
    // The negated tests stop NaN as well.
    if (!(len > 0.0f) || !(radius > 0.0f)) return;
    dir = dir / len;
    const Vec2 n(-dir.y * radius, dir.x * radius);
    // From (0, 0) to (10, 0) with radius 2, n is (0, 2) and ext is (2, 0), so the quad covers x
    // from -2 to 12 and y from -2 to 2.
    const Vec2 ext = dir * radius;
    const Vec2 a = from - ext, b = to + ext;
    addQuad(a + n, a - n, b - n, b + n, toColor4B(color));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Vec2 dir = to - from;
    float len = dir.length();
    if (!(len > 0.0f)) return;
    dir = dir / len;
    // Half the width goes to each side of the line; unlike in drawSegment, the ends stop at the
    // given points.
    const float h = _lineWidth * 0.5f;
    const Vec2 n(-dir.y * h, dir.x * h);
    addQuad(from + n, from - n, to - n, to + n, toColor4B(color));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(pts, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addQuad(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y),
            toColor4B(color));
}

void DrawNode::drawPoly(const Vec2* vertices, unsigned int count, bool closed, const Color4F& color) {
    if (!vertices || count < 2 || count > kMaxSegments) return;
    for (unsigned int i = 0; i + 1 < count; ++i)
        drawLine(vertices[i], vertices[i + 1], color);
    // Two points have no closing edge: it would lay the same line down twice and darken or
    // brighten a translucent colour.
    if (closed && count > 2) drawLine(vertices[count - 1], vertices[0], color);
}

void DrawNode::drawSolidPoly(const Vec2* vertices, unsigned int count, const Color4F& color) {
    if (!vertices || count < 3 || count > kMaxSegments) return;
    const Color4B c = toColor4B(color);
    // A fan of count - 2 triangles around vertex 0: five vertices give (0, 1, 2), (0, 2, 3) and
    // (0, 3, 4).
    for (unsigned int i = 1; i + 1 < count; ++i)
        addTriangle(vertices[0], vertices[i], vertices[i + 1], c);
}

void DrawNode::drawPolygon(const Vec2* vertices, unsigned int count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
    // The fill is appended before the border so that the border's triangles come later in the
    // batch and lie on top.
    drawSolidPoly(vertices, count, fillColor);
    if (borderWidth > 0.0f && vertices && count >= 2 && count <= kMaxSegments) {
        // drawLine takes its width from the member, so the border width is lent to it and the
        // caller's setting is put back afterwards.
        float saved = _lineWidth;
        _lineWidth = borderWidth;
        drawPoly(vertices, count, true, borderColor);
        _lineWidth = saved;
    }
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color) {
    if (segments < 3 || segments > kMaxSegments || !(radius > 0.0f)) return;
    std::vector<Vec2> pts(segments);
    const float step = 2.0f * 3.14159265358979323846f / static_cast<float>(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        pts[i] = Vec2(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    drawPoly(pts.data(), segments, true, color);
    // The first point lies exactly at angle, which makes this radius show how far the circle is
    // turned.
    if (drawLineToCenter) drawLine(center, pts[0], color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
    if (segments < 3 || segments > kMaxSegments || !(radius > 0.0f)) return;
    std::vector<Vec2> pts(segments);
    const float step = 2.0f * 3.14159265358979323846f / static_cast<float>(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        pts[i] = Vec2(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    drawSolidPoly(pts.data(), segments, color);
}

// A dot costs 22 triangles, or 66 vertices, of the node's limited index range.
void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    drawSolidCircle(position, radius, 0.0f, 24, color);
}

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color) {
    const float h = std::max(pointSize, 1.0f) * 0.5f;
    drawSolidRect(position - Vec2(h, h), position + Vec2(h, h), color);
}

// Besides removing the shapes, this makes the whole 16-bit index range available again.
void DrawNode::clear() {
    _vertices.clear();
    _indices.clear();
}

bool DrawNode::getDrawnBounds(Rect* out) const {
    if (_vertices.empty()) return false;
    // Seeding from a real vertex rather than from zero keeps the origin out of the bounds of
    // shapes that lie away from it. Line thickness is included, because the vertices are quad
    // corners.
    float x0 = _vertices[0].position.x, x1 = x0, y0 = _vertices[0].position.y, y1 = y0;
    for (const Vertex2D& v : _vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    if (out) *out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer || _indices.empty()) return;
    const Color3B& tint = getDisplayedColor();
    const unsigned op = getDisplayedOpacity();
    // Tinting works on a copy, since scaling the stored colours would fade them further with each
    // frame. The copy keeps the vertex order, so _indices fits it unchanged.
    _tinted.assign(_vertices.begin(), _vertices.end());
    for (Vertex2D& v : _tinted) {
        // Integer scaling that rounds down: 200 under a tint of 128 gives 100, and a tint of 255
        // leaves the value as it is.
        v.color.r = static_cast<uint8_t>(v.color.r * tint.r / 255);
        v.color.g = static_cast<uint8_t>(v.color.g * tint.g / 255);
        v.color.b = static_cast<uint8_t>(v.color.b * tint.b / 255);
        v.color.a = static_cast<uint8_t>(v.color.a * op / 255);
    }
    renderer->drawTriangles(nullptr, _tinted.data(), _tinted.size(), _indices.data(), _indices.size(),
                            transform, _blendFunc);
}

} // namespace vexa
