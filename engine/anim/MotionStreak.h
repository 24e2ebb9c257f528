#pragma once
// MotionStreak: a fading trail behind a moving point. The game moves the streak node (sets its
// position every frame); in its own scheduled update, while it is running, the streak records
// its position in its parent's space whenever it has moved at least the minimum segment from
// the last recorded point, ages the points by the frame step and drops those older than the
// fade time. It draws a triangle strip of the stroke width through the points and its current
// position, textured across the stroke (u from one edge to the other, v along the trail from
// the head), coloured by the stroke colour and the node's displayed colour and opacity, its
// alpha falling from the head to 0 at the fade time. The trail is in the parent's space, so the
// streak's own rotation and scale do not bend it; entering a parent (also after being moved
// to another one) starts a fresh trail. Holds its texture (may be none).

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vexa {

class MotionStreak : public Node {
public:
    /** The oldest points go first when a trail would hold more. */
    static constexpr std::size_t kMaxPoints = 1024;

    /** fade: seconds a point lives (> 0); minSeg: distance between recorded points (>= 0);
     *  stroke: width of the trail (> 0); imagePath: the texture through the texture cache,
     *  "" for a plain-colour trail. Null for a missing image or bad numbers. */
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& imagePath);
    /** The same with a texture (null for a plain-colour trail). */
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture);
    ~MotionStreak() override;

    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    float getFadeTime() const { return _fade; }
    float getMinSeg() const { return _minSeg; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke > 0.0f ? stroke : _stroke; }
    /** The stroke colour (the node's own colour tints it further). */
    void tintWithColor(const Color3B& color) { _strokeColor = color; }
    const Color3B& getStrokeColor() const { return _strokeColor; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    /** Forgets the trail; the next update starts a new one at the current position. */
    void reset();
    /** Recorded points (the current position is drawn besides them). */
    std::size_t getPointCount() const { return _points.size(); }
    /** A recorded point in the parent's space, oldest first. */
    Vec2 getPoint(std::size_t i) const { return _points[i].position; }
    /** Seconds since that point was recorded. */
    float getPointAge(std::size_t i) const { return _points[i].age; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    MotionStreak() = default;

private:
    struct Point {
        Vec2 position; // parent's space
        float age = 0.0f;
    };

    float _fade = 1.0f;   // seconds
    float _minSeg = 0.0f; // parent units
    float _stroke = 1.0f; // parent units
    Color3B _strokeColor;
    Texture2D* _texture = nullptr; // retained; may be null
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Point> _points; // oldest first
    bool _started = false;

    std::vector<Point> _chain;       // scratch of draw(): head first
    std::vector<Vertex2D> _vertices; // scratch of draw()
    std::vector<uint16_t> _indices;  // scratch of draw()
};

} // namespace vexa
