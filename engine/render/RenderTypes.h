#pragma once
// The plain records that drawable nodes, the Renderer and its backends pass to each other:
// a vertex in a node's own space, a vertex on the target, a rectangle of target pixels and one
// batch of triangles ready for a backend.

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/render/BlendFunc.h"

#include <cstdint>

namespace vexa {

class Texture2D;

/** A vertex as a node hands it to the renderer: position in the node's own space (design
 *  units), colour (multiplies the texel; straight alpha), texture coordinates in 0..1 with v = 0
 *  at the top row of the texture. */
struct Vertex2D {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

/** A vertex projected onto the target: pixels, origin at the top left, y down. The layout is
 *  the one SDL_RenderGeometry reads (checked in the SDL backend). */
struct ScreenVertex {
    float x = 0.0f, y = 0.0f;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0.0f, v = 0.0f;
};

/** A rectangle of target pixels: origin at the top left, y down; empty when w or h <= 0. */
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    constexpr bool isEmpty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
    constexpr bool operator!=(const PixelRect& o) const { return !(*this == o); }
    /** The overlap of both (empty when they do not overlap). */
    constexpr PixelRect intersection(const PixelRect& o) const {
        int x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        int x1 = (x + w) < (o.x + o.w) ? (x + w) : (o.x + o.w);
        int y1 = (y + h) < (o.y + o.h) ? (y + h) : (o.y + o.h);
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

/** One backend draw call: triangles of one texture (null: untextured), one blend mode, one
 *  clip rectangle. The arrays belong to the renderer and are valid during submitBatch only. */
struct RenderBatch {
    Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::ALPHA;
    PixelRect clip;
    const ScreenVertex* vertices = nullptr;
    int vertexCount = 0;
    const int* indices = nullptr;
    int indexCount = 0;
    /** Every pixel it draws is opaque: its texture's texels all are (or it has none) and every
     *  vertex colour has alpha 255. A normal blend of it replaces what is under it. */
    bool opaque = false;
};

/** Counters of one drawn frame. */
struct FrameStats {
    /** Batches handed to the backend (one SDL_RenderGeometry call each). */
    unsigned int drawCalls = 0;
    unsigned int triangles = 0;
    /** Times consecutive triangles differed in texture, blend mode or clip rectangle; a frame
     *  that draws anything has drawCalls == batchBreaks + 1. */
    unsigned int batchBreaks = 0;
};

} // namespace vexa
