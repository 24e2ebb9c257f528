#pragma once
// Repeat and RepeatForever: run one action again and again. Each round restarts the inner
// action on the target (so relative actions continue from where the last round ended and
// "to" actions capture their start again). Repeat has the inner duration times the count and
// can sit in sequences and easings; RepeatForever never ends and carries the time a round
// overran into the next round, so rounds stay on the time line. Both retain the inner action
// and never clone it; a call-back that stops them ends the pass at once. The two share this
// header as the repeat family.

#include "engine/action/ActionInterval.h"

namespace vexa {

class Repeat : public ActionInterval {
public:
    /** times rounds of action (retained, not copied). Null for a null action. */
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return _inner; }
    unsigned int getTimes() const { return _times; }

protected:
    Repeat() = default;
    void advanceTo(double time, bool atEnd);

    FiniteTimeAction* _inner = nullptr; // retained, never null after create
    unsigned int _times = 0;
    unsigned int _roundsDone = 0; // rounds finished since the start
    bool _innerRunning = false;   // the inner action is started and not stopped
};

class RepeatForever : public Action {
public:
    /** Null for a null action. */
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    /** Never done: it runs until stopped. */
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    RepeatForever() = default;
    ActionInterval* _inner = nullptr; // retained, never null after create
    bool _innerRunning = false;
};

} // namespace vexa
