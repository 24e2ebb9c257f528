/*
 * Moves nodes along lines, arcs and cubic curves by computing, for each progress t, a point
 * relative to the origin that the position track recorded at the start. The "By" classes hold the
 * path formula. The "To" classes derive from them, turn their absolute goal into offsets once
 * startWithTarget has made the origin known, and at t = 1 apply the goal itself. Each start
 * therefore has to run before the first update.
 */
#include "engine/action/ActionMove.h"

#include "engine/action/ActionCreate.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

namespace vexa {

using actiondetail::autoreleased;

namespace {

Vec3 toVec3(const Vec2& v) {
    return Vec3(v.x, v.y, 0.0f);
}

} // namespace

// ---- MoveBy -------------------------------------------------------------------------------

bool MoveBy::initWithDelta(float duration, const Vec3& delta, bool is3D) {
    // A 2D move drops z here, so the formula in update can treat both variants alike.
    _delta = is3D ? delta : Vec3(delta.x, delta.y, 0.0f);
    _is3D = is3D;
    return initWithDuration(duration);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    MoveBy* a = new (std::nothrow) MoveBy();
    // The && skips the initialisation when the allocation failed.
    return autoreleased(a, a && a->initWithDelta(duration, toVec3(delta), false));
}

MoveBy* MoveBy::create3D(float duration, const Vec3& delta) {
    MoveBy* a = new (std::nothrow) MoveBy();
    return autoreleased(a, a && a->initWithDelta(duration, delta, true));
}

MoveBy* MoveBy::clone() const {
    // Goes back through the matching factory so that the copy keeps its 2D or 3D mode.
    return _is3D ? create3D(_duration, _delta) : create(_duration, _delta.xy());
}

MoveBy* MoveBy::reverse() const {
    return _is3D ? create3D(_duration, -_delta) : create(_duration, -_delta.xy());
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _track.begin(target, _is3D);
}

void MoveBy::update(float t) {
    // The point is computed from the origin and the full delta at each step, not from the previous
    // point, so rounding does not build up in the path.
    _track.apply(_target, _track.origin() + _delta * t);
}

// ---- MoveTo -------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    MoveTo* a = new (std::nothrow) MoveTo();
    if (a) a->_end = toVec3(position);
    // The delta stays zero for now: it depends on where the node stands when the action starts.
    return autoreleased(a, a && a->initWithDelta(duration, Vec3(), false));
}

MoveTo* MoveTo::create3D(float duration, const Vec3& position) {
    MoveTo* a = new (std::nothrow) MoveTo();
    if (a) a->_end = position;
    return autoreleased(a, a && a->initWithDelta(duration, Vec3(), true));
}

MoveTo* MoveTo::clone() const {
    return _is3D ? create3D(_duration, _end) : create(_duration, _end.xy());
}

void MoveTo::startWithTarget(Node* target) {
    // The base start comes first because it records the origin that the delta is computed from.
    MoveBy::startWithTarget(target);
    const Vec3& o = _track.origin();
    // Recomputed at each start, so a rerun from another place still aims at _end. From x = 30 to
    // _end.x = 100 the delta is 70; in 2D the z part is 0.
    _delta = Vec3(_end.x - o.x, _end.y - o.y, _is3D ? _end.z - o.z : 0.0f);
}

void MoveTo::update(float t) {
    // The exact comparison works because progress() returns exactly 1.0 at the end.
    if (t == 1.0f) {
        // The end point itself rather than origin + (end − origin), which may round.
        const Vec3 end(_end.x, _end.y, _is3D ? _end.z : _track.origin().z);
        _track.apply(_target, end);
        return;
    }
    MoveBy::update(t);
}

// ---- JumpBy -------------------------------------------------------------------------------

bool JumpBy::initWithJump(float duration, const Vec2& delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    JumpBy* a = new (std::nothrow) JumpBy();
    return autoreleased(a, a && a->initWithJump(duration, delta, height, jumps));
}

JumpBy* JumpBy::clone() const {
    return create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const {
    // Only the path is negated; the height keeps its sign, so the arcs of the way back rise to the
    // same side.
    return create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _track.begin(target, false);
}

Vec2 JumpBy::offsetAt(float t) const {
    float y = _delta.y * t;
    if (_jumps > 0 && _height != 0.0f) {
        // Each jump is a parabola over its share of the time, peaking at height.
        const float f = std::fmod(t * static_cast<float>(_jumps), 1.0f);
        // f is the position within the current jump, and 4f(1 − f) goes 0, 1, 0 over it. With 2
        // jumps, t = 0.25 gives f = 0.5 and the full height; t = 0.5 and t = 1 give f = 0, so the
        // node is back on the straight line.
        y += _height * 4.0f * f * (1.0f - f);
    }
    return Vec2(_delta.x * t, y);
}

void JumpBy::update(float t) {
    const Vec2 off = offsetAt(t);
    const Vec3& o = _track.origin();
    // Passing the origin's own z keeps the depth out of this path.
    _track.apply(_target, Vec3(o.x + off.x, o.y + off.y, o.z));
}

// ---- JumpTo -------------------------------------------------------------------------------

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    JumpTo* a = new (std::nothrow) JumpTo();
    if (a) a->_end = position;
    // The empty delta is replaced in startWithTarget, once the origin is known.
    return autoreleased(a, a && a->initWithJump(duration, Vec2(), height, jumps));
}

JumpTo* JumpTo::clone() const {
    return create(_duration, _end, _height, _jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    const Vec3& o = _track.origin();
    _delta = Vec2(_end.x - o.x, _end.y - o.y);
}

void JumpTo::update(float t) {
    if (t == 1.0f) {
        // Skips the arc formula and the rounding of origin plus delta on the last step.
        _track.apply(_target, Vec3(_end.x, _end.y, _track.origin().z));
        return;
    }
    JumpBy::update(t);
}

// ---- BezierBy -----------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    BezierBy* a = new (std::nothrow) BezierBy();
    if (a) a->_config = config;
    return autoreleased(a, a && a->initWithDuration(duration));
}

BezierBy* BezierBy::clone() const {
    return create(_duration, _config);
}

BezierBy* BezierBy::reverse() const {
    // The same curve seen from its end point: control points swap and shift by −end.
    BezierConfig r;
    // For control points (2, 5) and (8, 5) with the end at (10, 0), the result is (−2, 5), (−8, 5)
    // and (−10, 0): the same shape, walked from the other end.
    r.controlPoint1 = _config.controlPoint2 - _config.endPosition;
    r.controlPoint2 = _config.controlPoint1 - _config.endPosition;
    r.endPosition = -_config.endPosition;
    return create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _track.begin(target, false);
}

Vec2 BezierBy::offsetAt(float t) const {
    const float u = 1.0f - t;
    // Cubic Bernstein weights. The start point's weight u³ is left out because the start is offset
    // zero. At t = 0.5 they are 0.375, 0.375 and 0.125; at t = 1 only b3 remains, with value 1.
    const float b1 = 3.0f * t * u * u, b2 = 3.0f * t * t * u, b3 = t * t * t;
    return _config.controlPoint1 * b1 + _config.controlPoint2 * b2 + _config.endPosition * b3;
}

void BezierBy::update(float t) {
    const Vec2 off = offsetAt(t);
    const Vec3& o = _track.origin();
    _track.apply(_target, Vec3(o.x + off.x, o.y + off.y, o.z));
}

// ---- BezierTo -----------------------------------------------------------------------------

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    BezierTo* a = new (std::nothrow) BezierTo();
    // The given points are kept apart from _config, which each start overwrites with offsets.
    // Clones and later starts thus work from the original absolute curve.
    if (a) a->_absolute = config;
    return autoreleased(a, a && a->initWithDuration(duration));
}

BezierTo* BezierTo::clone() const {
    return create(_duration, _absolute);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Valid only after the base start above has recorded the origin. A control point at (50, 20)
    // with the node at (10, 10) becomes the offset (40, 10).
    const Vec2 o = _track.origin().xy();
    _config.controlPoint1 = _absolute.controlPoint1 - o;
    _config.controlPoint2 = _absolute.controlPoint2 - o;
    _config.endPosition = _absolute.endPosition - o;
}

void BezierTo::update(float t) {
    if (t == 1.0f) {
        // Uses the given end point directly, since subtracting the origin and adding it again may
        // round.
        _track.apply(_target, Vec3(_absolute.endPosition.x, _absolute.endPosition.y, _track.origin().z));
        return;
    }
    BezierBy::update(t);
}

} // namespace vexa
