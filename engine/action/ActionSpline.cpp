#include "engine/action/ActionSpline.h"

#include "engine/action/ActionCreate.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

using actiondetail::autoreleased;

// ---- CardinalSplineTo ---------------------------------------------------------------------

bool CardinalSplineTo::initWithPoints(float duration, const std::vector<Vec2>& points, float tension) {
    if (points.empty()) return false;
    _points = points;
    _tension = tension;
    return initWithDuration(duration);
}

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension) {
    CardinalSplineTo* a = new (std::nothrow) CardinalSplineTo();
    return autoreleased(a, a && a->initWithPoints(duration, points, tension));
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return create(_duration, _points, _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    std::vector<Vec2> r(_points.rbegin(), _points.rend());
    return create(_duration, r, _tension);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _track.begin(target, false);
}

Vec2 CardinalSplineTo::pointAt(float t) const {
    const std::size_t n = _points.size();
    if (n == 1) return _points[0];
    const std::size_t segments = n - 1;
    // Segment index and the progress inside it; t outside [0, 1] (an overshooting easing)
    // extends the first or last segment.
    const float u = t * static_cast<float>(segments);
    std::size_t seg;
    float lt;
    if (u <= 0.0f) {
        seg = 0;
        lt = u;
    } else if (u >= static_cast<float>(segments)) {
        seg = segments - 1;
        lt = u - static_cast<float>(segments - 1);
    } else {
        seg = static_cast<std::size_t>(u);
        lt = u - static_cast<float>(seg);
    }
    const Vec2& p0 = _points[seg == 0 ? 0 : seg - 1];
    const Vec2& p1 = _points[seg];
    const Vec2& p2 = _points[std::min(seg + 1, n - 1)];
    const Vec2& p3 = _points[std::min(seg + 2, n - 1)];
    // Hermite segment from p1 to p2 with the cardinal tangents s (p2 − p0) and s (p3 − p1).
    const float s = (1.0f - _tension) / 2.0f;
    const Vec2 m1 = (p2 - p0) * s;
    const Vec2 m2 = (p3 - p1) * s;
    const float t2 = lt * lt, t3 = t2 * lt;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + lt;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

void CardinalSplineTo::update(float t) {
    const Vec2 p = anchor() + pointAt(t);
    _track.apply(_target, Vec3(p.x, p.y, _track.origin().z));
}

// ---- CardinalSplineBy ---------------------------------------------------------------------

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points, float tension) {
    CardinalSplineBy* a = new (std::nothrow) CardinalSplineBy();
    return autoreleased(a, a && a->initWithPoints(duration, points, tension));
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return create(_duration, _points, _tension);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Started where this one ends, the reversed points (anchored at their first one, this
    // action's last) retrace the curve and end where this action started.
    const Vec2 last = _points.back();
    std::vector<Vec2> r;
    r.reserve(_points.size());
    for (auto it = _points.rbegin(); it != _points.rend(); ++it)
        r.push_back(*it - last);
    return create(_duration, r, _tension);
}

} // namespace vexa
