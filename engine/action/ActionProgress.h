#pragma once
// Progress actions for gauges: ProgressTo and ProgressFromTo (grouped as one family). They
// interpolate the percentage of a target that implements IProgressTarget (a progress timer)
// and end exactly on the value asked for; on any other node they do nothing.

#include "engine/action/ActionInterval.h"

namespace vexa {

class IProgressTarget;

/** From the gauge's percentage at the start to percent. Reverse: none. */
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo() = default;
    float _to = 100.0f;
    float _from = 0.0f;
    IProgressTarget* _gauge = nullptr; // the target as a gauge; null when it is none
};

/** From one percentage to another. Reverse: the two exchanged. */
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo() = default;
    float _from = 0.0f;
    float _to = 100.0f;
    IProgressTarget* _gauge = nullptr; // the target as a gauge; null when it is none
};

} // namespace vexa
