#pragma once
// ProgressTimer: shows part of a sprite's picture by a percentage, 0..100. A bar grows from its
// midpoint (fractions of the picture; (0, y) grows rightwards, (1, y) leftwards, 0.5 both
// ways) along the axes whose bar change rate is 1 (an axis with rate 0 is always whole). A
// radial timer uncovers the picture clockwise around its midpoint starting at 12 o'clock
// (counter-clockwise when reversed). The sprite is retained, not a child: its texture, frame,
// flip, colour and blend function are used, its own transform is not. The content size is the
// sprite's; the anchor is the centre by default.

#include "engine/action/IProgressTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <vector>

namespace vexa {

class Sprite;

class ProgressTimer : public Node, public IProgressTarget {
public:
    enum class Type { RADIAL, BAR };

    /** Null when sprite is null. */
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(Type type);
    Type getType() const { return _type; }
    // IProgressTarget (what the progress-to actions drive)
    /** Clamped to 0..100. */
    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }

    /** Fractions of the picture (clamped to 0..1). Default (0.5, 0.5). */
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    /** Per axis 0 (whole) .. 1 (follows the percentage). Default (1, 1). */
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    /** A reversed radial timer runs counter-clockwise; bars ignore it. */
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverse; }

    /** The triangles drawn (in the timer's space, white), rebuilt when out of date. */
    const std::vector<Vertex2D>& getVertices();
    const std::vector<uint16_t>& getIndices();

    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    ProgressTimer() = default;

private:
    void rebuild();
    Vertex2D pointAt(const Vertex2D quad[4], float s, float t) const;

    Sprite* _sprite = nullptr; // retained; not null once created
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _reverse = false;
    bool _dirty = true;
    std::vector<Vertex2D> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<Vertex2D> _tinted;
    Vertex2D _builtQuad[4];
};

} // namespace vexa
