#pragma once
// ActionInstant and the instant actions: a zero-duration action that does its work in
// update(1) on its first step (or when a sequence reaches it) and is then done. This header
// groups the small instant actions of the engine, which differ only in that one update:
// Show, Hide, ToggleVisibility, Place, RemoveSelf, CallFunc and CallFuncN.
//
// Call-backs run on the main thread inside the action manager's step (step 4 of the frame);
// they may stop or replace the very action that runs them (the composite around them then
// returns at once, see Action).

#include "engine/action/FiniteTimeAction.h"
#include "engine/base/Vec2.h"

#include <functional>

namespace vexa {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    /** Marks the action done, then update(1). */
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    ActionInstant() = default;
    bool _done = false; // true after the first step
};

/** Makes the target visible. Reverse: Hide. */
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Show() = default;
};

/** Makes the target invisible. Reverse: Show. */
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Hide() = default;
};

/** Flips the target's visibility. Reverse: itself. */
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;

protected:
    ToggleVisibility() = default;
};

/** Puts the target at a position (parent space; absolute). Reverse: none. */
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

protected:
    Place() = default;
    Vec2 _position;
};

/** Removes the target from its parent, by default with cleanup (its actions and schedules
 *  stop, so a sequence that ends in RemoveSelf ends there). Reverse: itself. */
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

protected:
    RemoveSelf() = default;
    bool _cleanup = true;
};

/** Calls a function. Reverse: a copy. */
class CallFunc : public ActionInstant {
public:
    /** Null when fn is empty or allocation fails. */
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    CallFunc() = default;
    std::function<void()> _fn;
};

/** Calls a function with the target node. Reverse: a copy. */
class CallFuncN : public ActionInstant {
public:
    /** Null when fn is empty or allocation fails. */
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    CallFuncN() = default;
    std::function<void(Node*)> _fn;
};

} // namespace vexa
