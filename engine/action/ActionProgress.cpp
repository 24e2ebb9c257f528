/*
 * Drives a gauge's percentage over time. Starting an action caches the target's gauge interface
 * and, for ProgressTo, the percentage shown at that moment; each update then writes an
 * interpolated value through the cached pointer. startWithTarget must therefore run before update,
 * and on a target without that interface the updates write nothing.
 */
#include "engine/action/ActionProgress.h"

#include "engine/action/ActionCreate.h"
#include "engine/action/IProgressTarget.h"
#include "engine/scene/Node.h"

#include <new>

namespace vexa {

using actiondetail::autoreleasedWithDuration;
using actiondetail::lerpToEnd;

ProgressTo* ProgressTo::create(float duration, float percent) {
    ProgressTo* a = new (std::nothrow) ProgressTo();
    if (a) a->_to = percent;
    return autoreleasedWithDuration(a, duration);
}

ProgressTo* ProgressTo::clone() const {
    return create(_duration, _to);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A gauge class derives from Node and IProgressTarget side by side, so only a dynamic cast can
    // cross from one to the other. A null target gives a null gauge as well.
    _gauge = dynamic_cast<IProgressTarget*>(target);
    _from = _gauge ? _gauge->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
    if (_target && _gauge) _gauge->setPercentage(lerpToEnd(_from, _to, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    ProgressFromTo* a = new (std::nothrow) ProgressFromTo();
    if (a) {
        a->_from = fromPercent;
        a->_to = toPercent;
    }
    return autoreleasedWithDuration(a, duration);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _gauge = dynamic_cast<IProgressTarget*>(target);
}

void ProgressFromTo::update(float t) {
    if (_target && _gauge) _gauge->setPercentage(lerpToEnd(_from, _to, t));
}

} // namespace vexa
