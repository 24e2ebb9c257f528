#pragma once
// Cardinal-spline paths: CardinalSplineTo (points in the parent's space) and CardinalSplineBy
// (the same curve moved so that its first point lies where the node stood at the start),
// grouped as one family. The curve passes through every point, each segment taking an equal
// share of the duration;
// tension 0 gives the Catmull-Rom curve, tension 1 straight lines between the points. Like
// the other position actions they are relative (PositionTrack): other writers' changes to
// the node's position stay added.

#include "engine/action/ActionInterval.h"
#include "engine/action/PositionTrack.h"
#include "engine/base/Vec2.h"

#include <vector>

namespace vexa {

class CardinalSplineTo : public ActionInterval {
public:
    /** Null when points is empty or allocation fails. */
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);

    CardinalSplineTo* clone() const override;
    /** The same path travelled backwards (points in reverse order). */
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const std::vector<Vec2>& getPoints() const { return _points; }
    float getTension() const { return _tension; }
    /** The point of the curve at progress t (exactly the last point at t = 1). */
    Vec2 pointAt(float t) const;

protected:
    CardinalSplineTo() = default;
    bool initWithPoints(float duration, const std::vector<Vec2>& points, float tension);
    /** Where the path is anchored: (0, 0) for To, the start position minus the first point
     *  for By. */
    virtual Vec2 anchor() const { return Vec2(); }

    std::vector<Vec2> _points; // never empty after init
    float _tension = 0.0f;
    PositionTrack _track;
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    /** The path starts where the node stands: only the differences between the points
     *  matter, so a first point of (0, 0) makes them offsets from the start, and points given
     *  in the parent's space with the node's own position first run exactly through them.
     *  Null when points is empty. */
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension);

    CardinalSplineBy* clone() const override;
    /** Retraces the same path from its end back to where it started (the points in reverse
     *  order): run after this action it returns along the same curve to its start, so the
     *  pair can repeat for ever without wandering. */
    CardinalSplineBy* reverse() const override;

protected:
    CardinalSplineBy() = default;
    Vec2 anchor() const override { return _track.origin().xy() - _points.front(); }
};

} // namespace vexa
