#pragma once
// A test action: moves its target by a fixed delta every frame, forever (an action-driven
// mover, as a moving platform is).

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace testsupport {

class StepMove : public vexa::Action {
public:
    static StepMove* create(const vexa::Vec2& perFrame) {
        auto* a = new StepMove(perFrame);
        a->autorelease();
        return a;
    }
    void step(float) override {
        if (_target) _target->setPosition(_target->getPosition() + _delta);
    }
    bool isDone() const override { return false; }

private:
    explicit StepMove(const vexa::Vec2& d) : _delta(d) {}
    vexa::Vec2 _delta;
};

} // namespace testsupport
