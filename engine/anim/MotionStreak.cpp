/*
 * Draws a fading ribbon behind a moving node. Each update ages the recorded positions, drops those
 * past the fade time and records the current position once the node has moved far enough; draw
 * joins these points and the current position into a strip of triangles. Points are held oldest
 * first and in the parent's space, which both steps rely on. A reset empties them, and the next
 * update starts over from wherever the node then stands.
 */
#include "engine/anim/MotionStreak.h"

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {

// A fade of 0 is refused because draw divides by it. A minSeg of 0 is allowed and records every
// move.
bool validNumbers(float fade, float minSeg, float stroke) {
    return std::isfinite(fade) && fade > 0.0f && std::isfinite(minSeg) && minSeg >= 0.0f &&
           std::isfinite(stroke) && stroke > 0.0f;
}

} // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& imagePath) {
    Texture2D* texture = nullptr;
    // An empty path gives a streak without a texture, while a path that yields no texture gives no
    // streak at all.
    if (!imagePath.empty()) {
        Director* d = Director::peekInstance();
        TextureCache* cache = d ? d->getTextureCache() : nullptr;
        texture = cache ? cache->addImage(imagePath) : nullptr;
        if (!texture) return nullptr;
    }
    return create(fade, minSeg, stroke, color, texture);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    MotionStreak* s = new (std::nothrow) MotionStreak();
    if (s && s->initWithFade(fade, minSeg, stroke, color, texture)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

MotionStreak::~MotionStreak() {
    safeRelease(_texture);
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture) {
    if (!validNumbers(fade, minSeg, stroke) || !Node::init()) return false;
    _fade = fade;
    _minSeg = minSeg;
    _stroke = stroke;
    _strokeColor = color;
    setTexture(texture);
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) {
    // The new texture is retained before the old one is released, so setting the same texture
    // again cannot free it in between.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

void MotionStreak::reset() {
    _points.clear();
    _started = false;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    // A new parent is a new space: the old points would be in the wrong place.
    reset();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    const Vec2 head = getPosition();
    // The first update after a reset only plants the starting point, so a node placed elsewhere
    // before that update leaves no ribbon on the way there.
    if (!_started) {
        _points.clear();
        _points.push_back(Point{head, 0.0f});
        _started = true;
        return;
    }
    // A negative or non-finite dt counts as 0, so ages never run backwards and stay comparable
    // with the fade time.
    const float step = std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
    for (Point& p : _points)
        p.age += step;
    // Points are oldest first: the expired ones form a prefix.
    auto alive = std::find_if(_points.begin(), _points.end(), [&](const Point& p) { return p.age < _fade; });
    _points.erase(_points.begin(), alive);
    // Distance is measured from the last recorded point, not from the last tick: with minSeg 10
    // and steps of 4 in a straight line, a point is recorded at every third tick, 12 units on.
    if (_points.empty() || head.distance(_points.back().position) >= _minSeg) {
        // With minSeg 0 a resting node passes the distance test too; this check keeps it from
        // piling up equal points.
        if (_points.empty() || head != _points.back().position) _points.push_back(Point{head, 0.0f});
    }
    // Over the limit, the oldest points go first, which shortens the tail and keeps the part near
    // the node.
    if (_points.size() > kMaxPoints) _points.erase(_points.begin(), _points.end() - kMaxPoints);
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer || _points.empty()) return;
    // Points and the head are in the parent's space; undo this node's own transform.
    const Mat4 parentTransform = transform * getNodeToParentTransform().getInversed();
    // The strip runs from the head (newest) to the tail (oldest).
    std::vector<Point>& chain = _chain;
    chain.clear();
    const Vec2 head = getPosition();
    // The current position joins the strip even when it is too close to be recorded, so the ribbon
    // reaches the node between recordings.
    if (head != _points.back().position) chain.push_back(Point{head, 0.0f});
    for (auto it = _points.rbegin(); it != _points.rend(); ++it)
        chain.push_back(*it);
    // One point has no direction, and n - 1 below would be 0 as a divisor.
    if (chain.size() < 2) return;

    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    // Channels multiply as fractions of 255: 200 tinted by 128 gives 25600 / 255, cut to 100.
    const uint8_t r = static_cast<uint8_t>(_strokeColor.r * tint.r / 255);
    const uint8_t g = static_cast<uint8_t>(_strokeColor.g * tint.g / 255);
    const uint8_t b = static_cast<uint8_t>(_strokeColor.b * tint.b / 255);
    const float half = _stroke * 0.5f;
    _vertices.clear();
    _indices.clear();
    const std::size_t n = chain.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction of the trail at this point: along its neighbours.
        const Vec2 prev = chain[i > 0 ? i - 1 : i].position;
        // An end point stands in for its own missing neighbour. With three points, point 0 takes
        // the direction from 0 to 1, point 1 from 0 to 2 and point 2 from 1 to 2.
        const Vec2 next = chain[i + 1 < n ? i + 1 : i].position;
        Vec2 dir = (next - prev).getNormalized();
        // A trail that doubles back can have both neighbours in the same place and so no
        // direction; the x axis then keeps the ribbon at full width.
        if (dir.lengthSquared() < 0.5f) dir = Vec2(1.0f, 0.0f);
        const Vec2 normal(-dir.y, dir.x);
        const float life = std::clamp(1.0f - chain[i].age / _fade, 0.0f, 1.0f);
        // With a fade of 2, an age of 0.5 leaves a life of 0.75; at an opacity of 0.5 the alpha is
        // 95.625, rounded to 96.
        const Color4B c(r, g, b, static_cast<uint8_t>(255.0f * life * opacity + 0.5f));
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        _vertices.push_back(Vertex2D{chain[i].position + normal * half, c, Vec2(0.0f, v)});
        _vertices.push_back(Vertex2D{chain[i].position - normal * half, c, Vec2(1.0f, v)});
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1, one on each side. For i = 1 the triangles are
            // 2, 3, 4 and 3, 5, 4, which share the edge from 3 to 4.
            const uint16_t k = static_cast<uint16_t>(2 * i);
            const uint16_t quad[6] = {k,
                                      static_cast<uint16_t>(k + 1),
                                      static_cast<uint16_t>(k + 2),
                                      static_cast<uint16_t>(k + 1),
                                      static_cast<uint16_t>(k + 3),
                                      static_cast<uint16_t>(k + 2)};
            _indices.insert(_indices.end(), quad, quad + 6);
        }
    }
    renderer->drawTriangles(_texture, _vertices.data(), _vertices.size(), _indices.data(), _indices.size(),
                            parentTransform, _blendFunc);
}

} // namespace vexa
