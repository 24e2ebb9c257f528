/*
 * Shows part of a sprite's picture, as a bar or a radial sweep, by building triangles over just
 * the visible share of its quad. Setters store clamped values and mark the geometry dirty;
 * rebuild() runs lazily from getVertices(), which getIndices() and draw() both go through, so
 * vertices and indices stay matched. Shapes are worked out in 0..1 picture coordinates, and
 * pointAt() maps them onto the quad. Cached vertices carry no final colour: draw() tints a copy,
 * so a colour or opacity change needs no rebuild.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// NaN fails the first comparison and so becomes 0.
float clamp01(float v) {
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

// Colour is left out of the comparison because draw() overwrites it.
bool sameQuad(const Vertex2D a[4], const Vertex2D b[4]) {
    for (int i = 0; i < 4; ++i)
        if (a[i].position != b[i].position || a[i].texCoord != b[i].texCoord) return false;
    return true;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    ProgressTimer* p = new (std::nothrow) ProgressTimer();
    if (p && p->init()) {
        p->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        p->setSprite(sprite);
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ProgressTimer::~ProgressTimer() {
    safeRelease(_sprite);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Null is ignored, so the current sprite stays.
    if (!sprite || sprite == _sprite) return;
    // Retain comes before release in case the old sprite holds the last reference to the new one.
    sprite->retain();
    safeRelease(_sprite);
    _sprite = sprite;
    setContentSize(sprite->getContentSize());
    _dirty = true;
}

void ProgressTimer::setType(Type type) {
    if (type == _type) return;
    _type = type;
    _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
    // Any non-finite value gives 0, even positive infinity. A stored NaN would never compare equal
    // and would force a rebuild on each call.
    float p = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
    if (p == _percentage) return;
    _percentage = p;
    _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    Vec2 m(clamp01(midpoint.x), clamp01(midpoint.y));
    if (m == _midpoint) return;
    _midpoint = m;
    _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    Vec2 r(clamp01(rate.x), clamp01(rate.y));
    if (r == _barChangeRate) return;
    _barChangeRate = r;
    _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == _reverse) return;
    _reverse = reverse;
    _dirty = true;
}

// s runs from left to right and t from bottom to top, both 0..1.
Vertex2D ProgressTimer::pointAt(const Vertex2D q[4], float s, float t) const {
    // Bilinear over the sprite's quad (bottom-left, bottom-right, top-left, top-right), so a
    // frame turned in its sheet maps correctly too.
    auto lerp = [](const Vec2& a, const Vec2& b, float k) { return a + (b - a) * k; };
    Vertex2D v;
    v.position = lerp(lerp(q[0].position, q[1].position, s), lerp(q[2].position, q[3].position, s), t);
    v.texCoord = lerp(lerp(q[0].texCoord, q[1].texCoord, s), lerp(q[2].texCoord, q[3].texCoord, s), t);
    v.color = Color4B::WHITE;
    return v;
}

void ProgressTimer::rebuild() {
    // Cleared before the early returns, so an empty result is cached too.
    _dirty = false;
    _vertices.clear();
    _indices.clear();
    if (!_sprite) return;
    Vertex2D q[4];
    _sprite->getUntiledQuad(q);
    // Kept so that getVertices() can tell when the sprite's quad has changed.
    std::copy(q, q + 4, _builtQuad);
    const float alpha = _percentage / 100.0f;

    if (_type == Type::BAR) {
        // Per axis the shown part is an interval of length 1 - rate + rate x alpha centred on
        // the midpoint, moved back inside the picture where it sticks out.
        float lo[2], hi[2];
        const float mid[2] = {_midpoint.x, _midpoint.y}, rate[2] = {_barChangeRate.x, _barChangeRate.y};
        for (int a = 0; a < 2; ++a) {
            // Rate 0 keeps the axis at full length, rate 1 lets it shrink to nothing. With rate 1,
            // alpha 0.25 and midpoint 0, the interval -0.125..0.125 is shifted to 0..0.25; with
            // midpoint 0.5 it stays 0.375..0.625.
            const float len = 1.0f - rate[a] + rate[a] * alpha;
            lo[a] = mid[a] - len * 0.5f;
            hi[a] = mid[a] + len * 0.5f;
            if (lo[a] < 0.0f) {
                hi[a] -= lo[a];
                lo[a] = 0.0f;
            }
            if (hi[a] > 1.0f) {
                lo[a] -= hi[a] - 1.0f;
                hi[a] = 1.0f;
            }
            lo[a] = clamp01(lo[a]);
        }
        // A zero-length axis leaves both arrays empty, and draw() then skips.
        if (!(hi[0] > lo[0]) || !(hi[1] > lo[1])) return;
        _vertices = {pointAt(q, lo[0], lo[1]), pointAt(q, hi[0], lo[1]), pointAt(q, lo[0], hi[1]),
                     pointAt(q, hi[0], hi[1])};
        _indices = {0, 1, 2, 1, 3, 2};
        return;
    }

    if (alpha <= 0.0f) return;
    if (alpha >= 1.0f) {
        _vertices.assign(q, q + 4);
        _indices = {0, 1, 2, 1, 3, 2};
        return;
    }
    // A fan around the midpoint: from 12 o'clock to the sweep's end, through the corners it
    // passes. Angles run clockwise (counter-clockwise when reversed) from straight up.
    const float sign = _reverse ? -1.0f : 1.0f;
    const Vec2 m = _midpoint;
    const float sweep = alpha * kTwoPi;
    // Casts a ray from the midpoint at angle phi and stops at the nearest edge of the unit square.
    // From (0.5, 0.5) at a quarter turn clockwise, d is (1, 0), t is 0.5 and the result is (1,
    // 0.5). Near-zero components are skipped to avoid dividing by them.
    auto boundary = [&](float phi) {
        const Vec2 d(sign * std::sin(phi), std::cos(phi));
        float t = 1e30f;
        if (d.x > 1e-7f) t = std::min(t, (1.0f - m.x) / d.x);
        if (d.x < -1e-7f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-7f) t = std::min(t, (1.0f - m.y) / d.y);
        if (d.y < -1e-7f) t = std::min(t, -m.y / d.y);
        if (t > 1e29f) t = 0.0f;
        return Vec2(clamp01(m.x + d.x * t), clamp01(m.y + d.y * t));
    };
    std::vector<std::pair<float, Vec2>> corners;
    const Vec2 cs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const Vec2& c : cs) {
        const Vec2 d = c - m;
        // A corner lying on the midpoint has no direction.
        if (d.lengthSquared() < 1e-12f) continue;
        // Passing x before y measures the angle from straight up instead of from the right.
        float phi = std::atan2(sign * d.x, d.y);
        if (phi < 0.0f) phi += kTwoPi;
        // Corners exactly at the start or end are left out, since boundary() supplies those
        // points.
        if (phi > 0.0f && phi < sweep) corners.emplace_back(phi, c);
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vec2> rim;
    rim.push_back(boundary(0.0f));
    for (const auto& c : corners)
        rim.push_back(c.second);
    rim.push_back(boundary(sweep));
    _vertices.push_back(pointAt(q, m.x, m.y));
    for (const Vec2& p : rim)
        _vertices.push_back(pointAt(q, p.x, p.y));
    // Consecutive rim points form a triangle with vertex 0, the midpoint. At 50% around the centre
    // the rim is (0.5, 1), (1, 1), (1, 0), (0.5, 0), giving three triangles.
    for (std::size_t i = 1; i + 1 < _vertices.size(); ++i) {
        _indices.push_back(0);
        _indices.push_back(static_cast<uint16_t>(i));
        _indices.push_back(static_cast<uint16_t>(i + 1));
    }
}

const std::vector<Vertex2D>& ProgressTimer::getVertices() {
    if (_sprite) {
        Vertex2D q[4];
        _sprite->getUntiledQuad(q);
        // The sprite's quad is polled here, so a changed frame is picked up without a call to the
        // timer.
        if (!sameQuad(q, _builtQuad)) _dirty = true;
        setContentSize(_sprite->getContentSize());
    }
    if (_dirty) rebuild();
    return _vertices;
}

const std::vector<uint16_t>& ProgressTimer::getIndices() {
    // Called for its rebuild; the indices may be stale before it.
    getVertices();
    return _indices;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer || !_sprite || !_sprite->getTexture()) return;
    const std::vector<Vertex2D>& verts = getVertices();
    if (_indices.empty()) return;
    // Channels multiply with 255 as neutral: 128 and 128 give 64.
    const Color3B& a = getDisplayedColor();
    const Color3B& b = _sprite->getDisplayedColor();
    const Color4B c(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                    static_cast<uint8_t>(a.b * b.b / 255),
                    static_cast<uint8_t>(getDisplayedOpacity() * _sprite->getDisplayedOpacity() / 255));
    _tinted.assign(verts.begin(), verts.end());
    for (Vertex2D& v : _tinted)
        v.color = c;
    renderer->drawTriangles(_sprite->getTexture(), _tinted.data(), _tinted.size(), _indices.data(),
                            _indices.size(), transform, _sprite->getBlendFunc());
}

} // namespace vexa
