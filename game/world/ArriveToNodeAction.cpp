/*
 * Chases one node with another. Each frame takes the gap between the two origins in world space
 * and moves the target along it by at most speed times dt; the frame that can cover the rest sets
 * the flag that ends the action.
 */
#include "game/world/ArriveToNodeAction.h"

#include "engine/scene/Node.h"

#include <cmath>
#include <new>

ArriveToNodeAction* ArriveToNodeAction::create(float speed, vexa::Node* destination) {
    auto* a = new (std::nothrow) ArriveToNodeAction();
    if (!a) return nullptr;
    a->init(speed, destination);
    a->autorelease();
    return a;
}

bool ArriveToNodeAction::init(float speed, vexa::Node* destination) {
    _speed = speed;
    _destination = destination;
    _arrived = false;
    return true;
}

void ArriveToNodeAction::step(float dt) {
    if (!_target || !_destination || _arrived) return;
    const vexa::Vec2 a = _target->convertToWorldSpace(vexa::Vec2::ZERO);
    const vexa::Vec2 b = _destination->convertToWorldSpace(vexa::Vec2::ZERO);
    const vexa::Vec2 d = b - a;
    const float stepLength = _speed * dt;
    // Squares are compared, which saves the root on arrival. With a step of 30 and a gap of (30,
    // 40), 900 is less than 2500, so the scale is 30 / 50 = 0.6 and the move (18, 24).
    const float distSq = d.x * d.x + d.y * d.y;
    // Within one step (also at zero distance, where there is no direction): land exactly.
    if (stepLength * stepLength >= distSq) {
        _target->setPosition(_target->getPosition() + d);
        _arrived = true;
        return;
    }
    const float scale = stepLength / std::sqrt(distSq);
    _target->setPosition(_target->getPosition() + d * scale);
}

bool ArriveToNodeAction::isDone() const {
    return _arrived || !_target;
}

void ArriveToNodeAction::stop() {
    _destination = nullptr;
    vexa::Action::stop();
}
