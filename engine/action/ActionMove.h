#pragma once
// The position actions along straight lines, jumps and Bézier curves: MoveBy, MoveTo, JumpBy,
// JumpTo, BezierBy, BezierTo (grouped as one family; they share the relative model).
//
// All of them are relative: each step applies the change of its own path since its previous
// step to the node's current position (PositionTrack), so actions and other code that move
// the same node add up. "By" paths are offsets from where the node stood at the start; "To"
// paths go to a position in the parent's space and end exactly there when nothing else moved
// the node meanwhile (otherwise the others' changes stay added). The 3D variants also move z
// (depth); the 2D ones never touch it.

#include "engine/action/ActionInterval.h"
#include "engine/action/PositionTrack.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace vexa {

/** Moves by delta over the duration. Reverse: MoveBy by −delta. */
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    /** Also moves z by delta.z. */
    static MoveBy* create3D(float duration, const Vec3& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Vec3& getDelta() const { return _delta; }

protected:
    MoveBy() = default;
    bool initWithDelta(float duration, const Vec3& delta, bool is3D);

    Vec3 _delta; // parent-space units over the whole duration
    bool _is3D = false;
    PositionTrack _track;
};

/** Moves to a position over the duration. Reverse: none. */
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    /** Also moves z to position.z. */
    static MoveTo* create3D(float duration, const Vec3& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;
    Vec3 _end; // parent space
};

/** jumps arcs of the given height (parent-space units) while moving by delta; the last arc
 *  lands exactly at delta. Height 0 (or no jumps) is a straight move. Reverse: JumpBy by
 *  −delta. */
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy() = default;
    bool initWithJump(float duration, const Vec2& delta, float height, int jumps);
    /** The offset from the start at progress t. */
    Vec2 offsetAt(float t) const;

    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 1; // < 1 means no arcs
    PositionTrack _track;
};

/** Jumps to a position. Reverse: none. */
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpTo() = default;
    Vec2 _end; // parent space
};

/** A cubic Bézier curve: two control points and the end point. */
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

/** Follows a cubic Bézier curve whose points are offsets from the start. Reverse: the same
 *  curve travelled back from its end. */
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const BezierConfig& getConfig() const { return _config; }

protected:
    BezierBy() = default;
    Vec2 offsetAt(float t) const;

    BezierConfig _config; // offsets from the start (BezierTo: absolute until the start)
    PositionTrack _track;
};

/** Follows a cubic Bézier curve given in the parent's space, from the node's start position
 *  to config.endPosition. Reverse: none. */
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);

    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo() = default;
    BezierConfig _absolute; // as given
};

} // namespace vexa
