/*
 * Counts an integer from one value to another over the action's duration and writes it as text to
 * the target. create builds the action, startWithTarget rewinds the number, and update computes
 * and displays each step.
 */
#include "game/app/CFontNum_Roll.h"

#include "engine/scene/LabelBMFont.h"
#include "engine/ui/TextBMFont.h"

#include <cmath>
#include <cstdio>
#include <new>

CFontNum_Roll* CFontNum_Roll::create(int from, int to, float duration, TextSetter setter) {
    auto* a = new (std::nothrow) CFontNum_Roll();
    if (!a) return nullptr;
    a->initWithDuration(from, to, duration);
    a->_setter = std::move(setter);
    a->autorelease();
    return a;
}

bool CFontNum_Roll::initWithDuration(int from, int to, float duration) {
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    _shown = from;
    return true;
}

CFontNum_Roll* CFontNum_Roll::clone() const {
    return create(_from, _to, _duration, _setter);
}

CFontNum_Roll* CFontNum_Roll::reverse() const {
    return create(_to, _from, _duration, _setter);
}

void CFontNum_Roll::startWithTarget(vexa::Node* target) {
    ActionInterval::startWithTarget(target);
    _shown = _from;
}

void CFontNum_Roll::update(float t) {
    if (t >= 1.0f) {
        // Single precision cannot carry every difference of two ints: the end is exact.
        _shown = _to;
    } else {
        // The difference is taken in 64 bits because two ints can lie further apart than an int
        // holds.
        const float span = static_cast<float>(static_cast<long long>(_to) - static_cast<long long>(_from));
        // floor rounds down in both directions: from 10 to 5 at t = 0.5 gives 10 + floor(-2.5) =
        // 7.
        _shown =
            static_cast<int>(static_cast<long long>(_from) + static_cast<long long>(std::floor(span * t)));
    }
    if (!_target) return;
    // Room for the longest 32-bit int, -2147483648, and its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", _shown);
    if (_setter)
        _setter(_target, text);
    else if (auto* label = dynamic_cast<vexa::LabelBMFont*>(_target))
        label->setString(text);
    else if (auto* widget = dynamic_cast<vexa::ui::TextBMFont*>(_target))
        widget->setString(text);
}
