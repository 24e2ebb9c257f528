#pragma once
// Speed: runs another action with its time scaled by a rate (2 = twice as fast, 0 = frozen
// where it stands). The rate may be read and changed while the action runs; the change
// applies from the next step on. The game wraps its time-scaled actions in a Speed so a
// world time speed change can reach them by tag. Retains the inner action, never clones it.

#include "engine/action/Action.h"

namespace vexa {

class Speed : public Action {
public:
    /** action (retained, not copied) at rate speed (>= 0). Null for a null action. */
    static Speed* create(Action* action, float speed);
    ~Speed() override;

    Speed* clone() const override;
    Speed* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    /** Steps the inner action by dt × rate. */
    void step(float dt) override;
    bool isDone() const override;

    float getSpeed() const { return _speed; }
    /** Negative or NaN rates become 0. */
    void setSpeed(float speed);

    Action* getInnerAction() const { return _inner; }

protected:
    Speed() = default;
    Action* _inner = nullptr; // retained, never null after create
    float _speed = 1.0f;      // time factor, >= 0
};

} // namespace vexa
