/*
 * Drives a node's opacity, colour and visibility from a progress value. Starting an action records
 * the node's current state, and each update computes the new value from that record and t, not
 * from what the node shows now. Rounding therefore does not add up over frames, and a value set
 * elsewhere on the same property is overwritten by the next update. Starting must come before
 * updating; without a target, updates do nothing.
 */
#include "engine/action/ActionAppearance.h"

#include "engine/action/ActionCreate.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

namespace vexa {

using actiondetail::autoreleasedWithDuration;

namespace {

uint8_t channel(float from, float to, float t) {
    // The end value is clamped too, because TintBy can ask for one out of range: 200 plus a delta
    // of 100 gives 300, stored as 255.
    if (t == 1.0f) return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, to))));
    const float v = std::round(from + (to - from) * t);
    // Clamping has to come before the cast, since converting a float outside the range of uint8_t
    // is undefined.
    return static_cast<uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
}

} // namespace

// ---- FadeTo / FadeIn / FadeOut ------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* a = new (std::nothrow) FadeTo();
    if (a) a->_to = opacity;
    return autoreleasedWithDuration(a, duration);
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so a rerun fades from whatever opacity the node has by then.
    _from = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(channel(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = new (std::nothrow) FadeIn();
    if (a) a->_to = 255;
    return autoreleasedWithDuration(a, duration);
}

FadeIn* FadeIn::clone() const {
    // Overridden so that the copy stays a FadeIn; the inherited clone would return a plain FadeTo,
    // which has no reverse.
    return create(_duration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = new (std::nothrow) FadeOut();
    if (a) a->_to = 0;
    return autoreleasedWithDuration(a, duration);
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---- TintTo / TintBy ----------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    TintTo* a = new (std::nothrow) TintTo();
    if (a) a->_to = color;
    return autoreleasedWithDuration(a, duration);
}

TintTo* TintTo::clone() const {
    return create(_duration, _to);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(channel(_from.r, _to.r, t), channel(_from.g, _to.g, t), channel(_from.b, _to.b, t)));
}

TintBy* TintBy::create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    TintBy* a = new (std::nothrow) TintBy();
    if (a) {
        a->_dr = deltaR;
        a->_dg = deltaG;
        a->_db = deltaB;
    }
    return autoreleasedWithDuration(a, duration);
}

TintBy* TintBy::clone() const {
    return create(_duration, _dr, _dg, _db);
}

TintBy* TintBy::reverse() const {
    // Undoes the tint only where no channel was clamped: 200 + 100 stops at 255, and taking 100
    // away then gives 155.
    return create(_duration, static_cast<int16_t>(-_dr), static_cast<int16_t>(-_dg),
                  static_cast<int16_t>(-_db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintBy::update(float t) {
    if (!_target) return;
    auto c = [t](uint8_t from, int16_t d) {
        return channel(from, static_cast<float>(from) + static_cast<float>(d), t);
    };
    _target->setColor(Color3B(c(_from.r, _dr), c(_from.g, _dg), c(_from.b, _db)));
}

// ---- Blink --------------------------------------------------------------------------------

Blink* Blink::create(float duration, unsigned int times) {
    Blink* a = new (std::nothrow) Blink();
    if (a) a->_times = times;
    return autoreleasedWithDuration(a, duration);
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}

Blink* Blink::reverse() const {
    return create(_duration, _times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target ? target->isVisible() : true;
}

void Blink::stop() {
    // Must precede the base call, because Action::stop clears _target. Restoring here covers a
    // blink that is cut short while the node is hidden.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target) return;
    // With zero blinks the slice below would be infinite and the node would stay hidden for the
    // whole run.
    if (_times == 0 || t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    const float slice = 1.0f / static_cast<float>(_times);
    // Position within the current blink. With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1, not
    // above 0.25, so hidden; t = 0.8 leaves 0.3, so shown.
    const float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2.0f);
}

} // namespace vexa
