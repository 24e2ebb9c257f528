#pragma once
// changeZOrderBy: changes a node's local z-order by a total delta over a duration (the player
// crossing between map layers, with an easing around it). A z-order change that someone else
// makes meanwhile is kept as an offset on top of the gradual change.

#include "engine/action/ActionInterval.h"

class changeZOrderBy : public vexa::ActionInterval {
public:
    /** Null when the allocation failed. */
    static changeZOrderBy* create(float duration, int delta);
    bool initWithDuration(float duration, int delta);

    void startWithTarget(vexa::Node* target) override;
    /** z = trunc(start + delta x t) in single precision, start moved by outside changes. */
    void update(float t) override;
    changeZOrderBy* clone() const override { return nullptr; }
    changeZOrderBy* reverse() const override { return nullptr; }

protected:
    changeZOrderBy() = default;

    int _delta = 0;  // total change
    int _startZ = 0; // z-order at the start, plus outside changes
    int _lastZ = 0;  // z-order this action set last
};
