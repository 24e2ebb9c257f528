// Drawing of SkeletonAnimation: region attachments in slot order as textured quads, batched
// while texture and blend stay the same; bounding boxes only when debugging.
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/SkeletonAttachment.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace vexa {

namespace {

// NORMAL breaks out of the switch to the last return, so a value outside the enum would also get
// the premultiplied blend.
BlendFunc blendOf(SkeletonBlend blend) {
    switch (blend) {
    case SkeletonBlend::ADDITIVE:
        return BlendFunc::ADDITIVE;
    case SkeletonBlend::MULTIPLY:
        return BlendFunc(BlendFactor::DST_COLOR, BlendFactor::ONE_MINUS_SRC_ALPHA);
    case SkeletonBlend::NORMAL:
        break;
    }
    return BlendFunc::ALPHA_PREMULTIPLIED;
}

// Clamping comes first because converting an out-of-range float to uint8_t is undefined; adding
// 0.5 then rounds, so 0.5 gives 127.5 + 0.5 = 128.
uint8_t channel(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer) return;
    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    Texture2D* batchTexture = nullptr;
    BlendFunc batchBlend;
    _vertices.clear();
    // The lambda reads batchTexture and batchBlend by reference, so it has to run before they
    // change; otherwise the collected quads would be drawn with the next batch's texture or blend.
    auto flush = [&] {
        if (!_vertices.empty())
            renderer->drawQuads(batchTexture, _vertices.data(), _vertices.size() / 4, transform, batchBlend);
        _vertices.clear();
    };
    for (const SkeletonSlot& slot : _skeleton->getSlots()) {
        const SkeletonAttachment* a = slot.getAttachment();
        // Skipped slots leave the batch open, so two visible slots with the same texture and blend
        // still join across them.
        if (!a || !a->isRegion() || !a->getTexture()) continue;
        const Color4F& sc = slot.getColor();
        const Color4F& ac = a->getColor();
        const float alpha = sc.a * ac.a * opacity;
        if (alpha <= 0.0f) continue;
        // The tint runs from 0 to 255, the other colours are fractions: slot 0.5, attachment 1 and
        // tint 128 give about 0.251, stored as 64.
        const Color4B color(channel(sc.r * ac.r * tint.r / 255.0f), channel(sc.g * ac.g * tint.g / 255.0f),
                            channel(sc.b * ac.b * tint.b / 255.0f), channel(alpha));
        const BlendFunc blend = blendOf(slot.getData().blend);
        // batchTexture starts null and a drawn texture never is, so the first quad always enters
        // here; that flush finds nothing to draw.
        if (a->getTexture() != batchTexture || blend != batchBlend) {
            flush();
            batchTexture = a->getTexture();
            batchBlend = blend;
        }
        const SkeletonBone& bone = slot.getBone();
        for (int i = 0; i < 4; ++i)
            _vertices.push_back(
                Vertex2D{bone.localToWorld(a->getQuadCorners()[i]), color, a->getQuadTexCoords()[i]});
    }
    flush();
    // Boxes come after the last flush because drawBoundingBoxes reuses _vertices and would wipe
    // quads still waiting there.
    if (_debugBoxes) drawBoundingBoxes(renderer, transform);
}

void SkeletonAnimation::drawBoundingBoxes(Renderer* renderer, const Mat4& transform) {
    const Color4B fill(40, 220, 90, 50), edge(20, 160, 60, 220);
    const float half = 0.6f; // half the outline's width, skeleton units
    std::vector<uint16_t> indices;
    for (const SkeletonSlot& slot : _skeleton->getSlots()) {
        const SkeletonAttachment* a = slot.getAttachment();
        if (!a || !a->isBoundingBox()) continue;
        a->computeWorldVertices(slot.getBone(), _points);
        const std::size_t n = _points.size();
        if (n < 3) continue;
        _vertices.clear();
        indices.clear();
        // The inside as a fan from the first vertex (exact for the convex outlines physics
        // uses), then each edge as a thin quad.
        for (const Vec2& p : _points)
            _vertices.push_back(Vertex2D{p, fill, Vec2()});
        // Four points give the triangles (0, 1, 2) and (0, 2, 3).
        for (std::size_t i = 1; i + 1 < n; ++i)
            indices.insert(indices.end(), {0, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 p = _points[i], q = _points[(i + 1) % n];
            const Vec2 d = (q - p).getNormalized();
            // The edge direction turned a quarter left: for d = (1, 0), o is (0, 0.6), making the
            // outline 1.2 units wide.
            const Vec2 o(-d.y * half, d.x * half);
            // Edge vertices follow the n fill vertices, four per edge: with n = 4, k is 4, then 8,
            // 12 and 16.
            const uint16_t k = static_cast<uint16_t>(_vertices.size());
            for (const Vec2& v : {p + o, p - o, q + o, q - o})
                _vertices.push_back(Vertex2D{v, edge, Vec2()});
            // Both triangles share the diagonal from p - o to q + o.
            indices.insert(indices.end(), {k, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 2),
                                           static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 3),
                                           static_cast<uint16_t>(k + 2)});
        }
        // Drawn once per box, as the indices count from the start of this box's own vertices.
        renderer->drawTriangles(nullptr, _vertices.data(), _vertices.size(), indices.data(), indices.size(),
                                transform, BlendFunc::ALPHA_PREMULTIPLIED);
    }
    _vertices.clear();
}

} // namespace vexa
