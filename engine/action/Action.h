#pragma once
// Action: something that changes a node over time, stepped once per frame by the
// ActionManager (step 4 of the frame) while the node runs. Subclasses either override
// step/isDone directly (open-ended actions) or derive from ActionInterval and override
// update(t). An action stopped from inside its own step (a callback that stops it) is not
// stepped again; the manager keeps it alive until that step returns.
//
// Subclassing: call the base startWithTarget first and the base stop last. clone() and
// reverse() return new autoreleased actions, or null for actions that cannot be copied or
// reversed; composites never clone the actions they are built from.

#include "engine/base/Ref.h"

namespace vexa {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /** A copy that can run on another node, or null for actions that cannot be copied. */
    virtual Action* clone() const { return nullptr; }
    /** The reverse action, or null for actions without one. */
    virtual Action* reverse() const { return nullptr; }

    /** Called when the action starts on target (by the manager, or by a composite). */
    virtual void startWithTarget(Node* target) {
        _originalTarget = target;
        _target = target;
        ++_runSerial;
    }
    /** Called when the action ends or is removed; the action forgets its target. */
    virtual void stop() {
        _target = nullptr;
        ++_runSerial;
    }
    /** Advances by dt seconds. */
    virtual void step(float dt) { (void)dt; }
    /** Applies progress t in [0, 1]. */
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    /** The node the action was started on (kept after stop). */
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    /** Changes whenever the action starts or stops. A composite reads it before it runs a
     *  child and compares afterwards: a change means a callback stopped (or restarted) the
     *  composite meanwhile, and the composite must return at once. */
    unsigned int getRunSerial() const { return _runSerial; }

protected:
    Action() = default;
    Node* _target = nullptr;         // not owned; null once stopped
    Node* _originalTarget = nullptr; // not owned
    int _tag = INVALID_TAG;
    unsigned int _runSerial = 0; // bumped by startWithTarget and stop
};

} // namespace vexa
