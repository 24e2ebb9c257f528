#pragma once
// DrawNode: a node that draws plain-colour shapes for debug views (physics outlines, touch
// areas): lines, segments, rectangles, polygons, circles and dots, kept in the node's space
// until clear(). Polygons fill as a fan from their first vertex, which is exact for convex
// ones. Thin lines are quads getLineWidth() design units wide. Node colour and opacity tint the
// shapes; the content size is not changed (getDrawnBounds gives the area drawn).

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <vector>

namespace vexa {

class DrawNode : public Node {
public:
    /** Shapes with more vertices or segments than this are not drawn. */
    static constexpr unsigned int kMaxSegments = 4096;

    static DrawNode* create();

    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    /** A line radius units thick on each side, with square ends. */
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    /** The outline of the rectangle with corners origin and destination. */
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    /** A filled polygon with an outline borderWidth units wide (none when 0). */
    void drawPolygon(const Vec2* vertices, unsigned int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* vertices, unsigned int count, const Color4F& color);
    /** The closed outline through the vertices. */
    void drawPoly(const Vec2* vertices, unsigned int count, bool closed, const Color4F& color);
    /** A circle outline of segments pieces, turned by angle radians; with drawLineToCenter a
     *  radius from the centre at that angle. */
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color);
    /** A filled circle of 24 pieces. */
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    void clear();

    void setLineWidth(float width) { _lineWidth = width > 0.0f ? width : 1.0f; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    /** The rectangle around everything drawn (node space); false when nothing is drawn. */
    bool getDrawnBounds(Rect* out) const;
    std::size_t getTriangleCount() const { return _indices.size() / 3; }

    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    DrawNode() = default;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color);

    std::vector<Vertex2D> _vertices; // node space, shape colours
    std::vector<uint16_t> _indices;  // into _vertices, 3 per triangle
    std::vector<Vertex2D> _tinted;
    float _lineWidth = 1.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace vexa
