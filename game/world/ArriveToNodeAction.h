#pragma once
// ArriveToNodeAction: moves its node towards another node at a fixed speed until it sits on
// it (coins pulled by the magnet). Open-ended: the destination is read again every frame, so
// a moving destination is chased, and one that flees faster than the speed is never reached.

#include "engine/action/Action.h"

namespace vexa {
class Node;
}

class ArriveToNodeAction : public vexa::Action {
public:
    /** speed in pixels per second; the destination is not retained (it must outlive the
     *  action or the action be stopped first). Null when the allocation failed. */
    static ArriveToNodeAction* create(float speed, vexa::Node* destination);
    bool init(float speed, vexa::Node* destination);

    /** One frame of the chase; the frame whose step covers the rest of the way arrives. */
    void step(float dt) override;
    /** Arrived, or no target. */
    bool isDone() const override;
    void stop() override;
    /** Not copied and not reversed. */
    ArriveToNodeAction* clone() const override { return nullptr; }
    ArriveToNodeAction* reverse() const override { return nullptr; }

    bool isArrived() const { return _arrived; }

protected:
    ArriveToNodeAction() = default;

    vexa::Node* _destination = nullptr; // not retained
    float _speed = 0.0f;                // pixels per second
    bool _arrived = false;
};
