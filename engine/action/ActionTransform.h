#pragma once
// Rotation and scale actions: RotateBy, RotateTo, ScaleBy, ScaleTo (grouped as one family).
// Angles are in degrees, clockwise, like Node::setRotation.
//
// RotateBy is relative like the position actions: it applies its own change since its
// previous step, so rotations made by others meanwhile stay added. RotateTo turns the
// shorter way and ends exactly at the angle asked for. The scale actions interpolate from
// the scale at the start to the end value and end exactly there (x and y; z is untouched).

#include "engine/action/ActionInterval.h"

namespace vexa {

/** Turns by deltaAngle degrees. Reverse: RotateBy by −deltaAngle. */
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    float _delta = 0.0f;    // degrees over the duration
    float _start = 0.0f;    // rotation at the start
    float _drift = 0.0f;    // others' rotation changes since the start
    float _previous = 0.0f; // the rotation this action last set
};

/** Turns to an angle the shorter way (at most 180 degrees). Reverse: none. */
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    float _end = 0.0f;   // degrees
    float _start = 0.0f; // rotation at the start
    float _diff = 0.0f;  // signed turn, within [-180, 180]
};

/** Scales to sx, sy. Reverse: none. */
class ScaleTo : public ActionInterval {
public:
    /** The same factor on x and y. */
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* createXY(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float _endX = 1.0f, _endY = 1.0f;
    float _startX = 1.0f, _startY = 1.0f;
};

/** Multiplies the scale by fx, fy. Reverse: ScaleBy by 1/fx, 1/fy (none for a factor 0). */
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* createXY(float duration, float factorX, float factorY);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleBy() = default;
    float _factorX = 1.0f, _factorY = 1.0f;
    float _startX = 1.0f, _startY = 1.0f;
};

} // namespace vexa
