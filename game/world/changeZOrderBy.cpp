/*
 * Spreads a whole-number change of a node's z-order over an interval, recomputing the order from
 * the start value on each update.
 */
#include "game/world/changeZOrderBy.h"

#include "engine/scene/Node.h"

#include <new>

changeZOrderBy* changeZOrderBy::create(float duration, int delta) {
    auto* a = new (std::nothrow) changeZOrderBy();
    if (!a) return nullptr;
    a->initWithDuration(duration, delta);
    a->autorelease();
    return a;
}

bool changeZOrderBy::initWithDuration(float duration, int delta) {
    vexa::ActionInterval::initWithDuration(duration);
    _delta = delta;
    return true;
}

void changeZOrderBy::startWithTarget(vexa::Node* target) {
    vexa::ActionInterval::startWithTarget(target);
    _startZ = _lastZ = target ? target->getLocalZOrder() : 0;
}

void changeZOrderBy::update(float t) {
    if (!_target) return;
    // With start 10, delta 5 and t 0.5 the order becomes 12; if someone then sets 20, the start
    // moves to 18 and t 1 gives 23.
    _startZ += _target->getLocalZOrder() - _lastZ;
    const float z = static_cast<float>(_startZ) + static_cast<float>(_delta) * t;
    const int zi = static_cast<int>(z); // truncation toward zero
    _target->setLocalZOrder(zi);
    _lastZ = zi;
}
