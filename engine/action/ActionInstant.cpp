/*
 * Carries out actions that finish in a single step. step() raises the done flag and calls
 * update(1), where each subclass applies its one effect to _target or through its stored function.
 * clone() and the reverse() overrides build new objects through the create() factories, so a copy
 * takes over the parameters but neither the target nor the done flag.
 */
#include "engine/action/ActionInstant.h"

#include "engine/action/ActionCreate.h"
#include "engine/scene/Node.h"

#include <new>
#include <utility>

namespace vexa {

using actiondetail::autoreleased;

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Clears the flag of an earlier run, so a restarted action reports not done until it is
    // stepped again.
    _done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    // Set before update because update may run game code: that code already sees isDone() true,
    // and if it restarts this action, the flag cleared by startWithTarget is not overwritten
    // afterwards.
    _done = true;
    update(1.0f);
}

// ---- Show / Hide / ToggleVisibility -------------------------------------------------------

Show* Show::create() {
    return autoreleased(new (std::nothrow) Show());
}
void Show::update(float t) {
    (void)t;
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new (std::nothrow) Hide());
}
void Hide::update(float t) {
    (void)t;
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new (std::nothrow) ToggleVisibility());
}
void ToggleVisibility::update(float t) {
    (void)t;
    // Each call flips again, so a second update in the same run would cancel the first.
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

// ---- Place --------------------------------------------------------------------------------

Place* Place::create(const Vec2& position) {
    Place* a = new (std::nothrow) Place();
    if (a) a->_position = position;
    return autoreleased(a);
}
void Place::update(float t) {
    (void)t;
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const {
    return create(_position);
}

// ---- RemoveSelf ---------------------------------------------------------------------------

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* a = new (std::nothrow) RemoveSelf();
    if (a) a->_cleanup = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float t) {
    (void)t;
    if (!_target) return;
    // The parent may hold the last reference: keep the node alive until the removal is over.
    RefPtr<Node> keep(_target);
    // With cleanup the removal also stops the target's actions, this one included, so no member is
    // read after the call.
    keep->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}
// Yields another removal with the same flag; it does not put the node back.
RemoveSelf* RemoveSelf::reverse() const {
    return create(_cleanup);
}

// ---- CallFunc / CallFuncN -----------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    if (!fn) return nullptr;
    CallFunc* a = new (std::nothrow) CallFunc();
    if (a) a->_fn = std::move(fn);
    return autoreleased(a);
}
void CallFunc::update(float t) {
    (void)t;
    if (_fn) _fn();
}
CallFunc* CallFunc::clone() const {
    // Copies the function object: state captured by value is duplicated, while captured pointers
    // still refer to the same objects.
    return create(_fn);
}
CallFunc* CallFunc::reverse() const {
    return create(_fn);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    if (!fn) return nullptr;
    CallFuncN* a = new (std::nothrow) CallFuncN();
    if (a) a->_fn = std::move(fn);
    return autoreleased(a);
}
void CallFuncN::update(float t) {
    (void)t;
    if (_fn) _fn(_target);
}
CallFuncN* CallFuncN::clone() const {
    return create(_fn);
}
CallFuncN* CallFuncN::reverse() const {
    return create(_fn);
}

} // namespace vexa
