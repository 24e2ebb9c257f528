// Drawing of SkeletonAnimation: region attachments in slot order as textured quads, batched
// while texture and blend stay the same; bounding boxes only when debugging.
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/SkeletonAttachment.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace vexa {

namespace {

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
    auto flush = [&] {
        if (!_vertices.empty())
            renderer->drawQuads(batchTexture, _vertices.data(), _vertices.size() / 4, transform, batchBlend);
        _vertices.clear();
    };
    for (const SkeletonSlot& slot : _skeleton->getSlots()) {
        const SkeletonAttachment* a = slot.getAttachment();
        if (!a || !a->isRegion() || !a->getTexture()) continue;
        const Color4F& sc = slot.getColor();
        const Color4F& ac = a->getColor();
        const float alpha = sc.a * ac.a * opacity;
        if (alpha <= 0.0f) continue;
        const Color4B color(channel(sc.r * ac.r * tint.r / 255.0f), channel(sc.g * ac.g * tint.g / 255.0f),
                            channel(sc.b * ac.b * tint.b / 255.0f), channel(alpha));
        const BlendFunc blend = blendOf(slot.getData().blend);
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
    if (_debugBoxes) drawBoundingBoxes(renderer, transform);
}

void SkeletonAnimation::drawBoundingBoxes(Renderer* renderer, const Mat4& transform) {
    const Color4B fill(40, 220, 90, 90);
    std::vector<uint16_t> indices;
    for (const SkeletonSlot& slot : _skeleton->getSlots()) {
        const SkeletonAttachment* a = slot.getAttachment();
        if (!a || !a->isBoundingBox()) continue;
        a->computeWorldVertices(slot.getBone(), _points);
        if (_points.size() < 3) continue;
        _vertices.clear();
        for (const Vec2& p : _points)
            _vertices.push_back(Vertex2D{p, fill, Vec2()});
        // A fan from the first vertex: exact for the convex outlines physics uses.
        indices.clear();
        for (std::size_t i = 1; i + 1 < _points.size(); ++i) {
            indices.push_back(0);
            indices.push_back(static_cast<uint16_t>(i));
            indices.push_back(static_cast<uint16_t>(i + 1));
        }
        renderer->drawTriangles(nullptr, _vertices.data(), _vertices.size(), indices.data(), indices.size(),
                                transform, BlendFunc::ALPHA_PREMULTIPLIED);
    }
    _vertices.clear();
}

} // namespace vexa
