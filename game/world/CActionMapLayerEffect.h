#pragma once
// CActionMapLayerEffect: fades a map layer's effect level linearly from one value to another
// over its duration (the layer-change transition). Its target is a map layer's render node;
// on any other node it does nothing.

#include "engine/action/ActionInterval.h"

class CActionMapLayerEffect : public vexa::ActionInterval {
public:
    /** Null when the allocation failed. */
    static CActionMapLayerEffect* create(float duration, float from, float to);
    bool initWithDuraction(float duration, float from, float to);

    void update(float t) override;
    /** The same duration from to to from. */
    CActionMapLayerEffect* reverse() const override;
    CActionMapLayerEffect* clone() const override;

    float getFrom() const { return _from; }
    float getTo() const { return _to; }

protected:
    CActionMapLayerEffect() = default;

    float _from = 0.0f;
    float _to = 0.0f;
};
