/*
 * Turns and scales a node by capturing its state when the action starts and computing each step
 * from that captured state and the progress t. Nothing is read from the node at creation, so the
 * same action can be started again and will work from whatever rotation or scale it then finds.
 * RotateBy alone also reads the node on each update, to keep changes made by others; the other
 * three overwrite them.
 */
#include "engine/action/ActionTransform.h"

#include "engine/action/ActionCreate.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

namespace vexa {

using actiondetail::autoreleasedWithDuration;
using actiondetail::lerpToEnd;

// ---- RotateBy -----------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    RotateBy* a = new (std::nothrow) RotateBy();
    if (a) a->_delta = deltaAngle;
    return autoreleasedWithDuration(a, duration);
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _delta);
}

RotateBy* RotateBy::reverse() const {
    return create(_duration, -_delta);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target ? target->getRotation() : 0.0f;
    _previous = _start;
    _drift = 0.0f;
}

void RotateBy::update(float t) {
    if (!_target) return;
    // Any difference from our last write was made by someone else. With start 10 and delta 90, t =
    // 0.5 sets 55; if another writer adds 5, the next step reads 60, drift becomes 5, and t = 1
    // gives 10 + 90 + 5 = 105.
    _drift += _target->getRotation() - _previous;
    const float r = _start + _delta * t + _drift;
    _target->setRotation(r);
    _previous = r;
}

// ---- RotateTo -----------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    RotateTo* a = new (std::nothrow) RotateTo();
    if (a) a->_end = angle;
    return autoreleasedWithDuration(a, duration);
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _end);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target ? target->getRotation() : 0.0f;
    // fmod keeps the sign of its first operand and stays below 360 in size, so one correction is
    // enough. From 350 to 10 it gives -340, which becomes +20; a half turn keeps its sign.
    float d = std::fmod(_end - _start, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    _diff = d;
}

void RotateTo::update(float t) {
    if (!_target) return;
    // At the end the angle itself: start + diff may differ from it by whole turns.
    _target->setRotation(t == 1.0f ? _end : _start + _diff * t);
}

// ---- ScaleTo ------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createXY(duration, scale, scale);
}

ScaleTo* ScaleTo::createXY(float duration, float scaleX, float scaleY) {
    ScaleTo* a = new (std::nothrow) ScaleTo();
    if (a) {
        a->_endX = scaleX;
        a->_endY = scaleY;
    }
    return autoreleasedWithDuration(a, duration);
}

ScaleTo* ScaleTo::clone() const {
    return createXY(_duration, _endX, _endY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target ? target->getScaleX() : 1.0f;
    _startY = target ? target->getScaleY() : 1.0f;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerpToEnd(_startX, _endX, t));
    _target->setScaleY(lerpToEnd(_startY, _endY, t));
}

// ---- ScaleBy ------------------------------------------------------------------------------

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createXY(duration, factor, factor);
}

ScaleBy* ScaleBy::createXY(float duration, float factorX, float factorY) {
    ScaleBy* a = new (std::nothrow) ScaleBy();
    if (a) {
        a->_factorX = factorX;
        a->_factorY = factorY;
    }
    return autoreleasedWithDuration(a, duration);
}

ScaleBy* ScaleBy::clone() const {
    return createXY(_duration, _factorX, _factorY);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal, so there is no reverse and callers must expect null.
    // Factors 2 and 4 reverse to 0.5 and 0.25.
    if (_factorX == 0.0f || _factorY == 0.0f) return nullptr;
    return createXY(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target ? target->getScaleX() : 1.0f;
    _startY = target ? target->getScaleY() : 1.0f;
}

void ScaleBy::update(float t) {
    if (!_target) return;
    // The end value comes from the captured start, not from the current scale, which would
    // compound on every step. Start 2 with factor 1.5 ends at 3.
    _target->setScaleX(lerpToEnd(_startX, _startX * _factorX, t));
    _target->setScaleY(lerpToEnd(_startY, _startY * _factorY, t));
}

} // namespace vexa
