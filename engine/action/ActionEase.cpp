/*
 * Runs an interval action along a bent time line. The functions in the easing namespace map
 * progress to progress; each ease class picks one, and ActionEase::update feeds the result to the
 * inner action's update, so the inner action is never stepped by itself. Starting and stopping are
 * passed on to the inner action, which the ease retains until its destructor. Cloning and
 * reversing first ask the inner action for its copy or reverse and give null if it has none.
 */
#include "engine/action/ActionEase.h"

#include <cmath>
#include <new>

namespace vexa {

// ---- curves -------------------------------------------------------------------------------

namespace easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f; // about 10 % beyond the end
float positiveRate(float rate) {
    // A rate of 0 would make rateIn return 1 at t = 0, and a negative one infinity, so both fall
    // back to the linear curve.
    return rate > 0.0f ? rate : 1.0f;
}
// Powers of negative bases are undefined: an overshooting outer easing must not make NaN.
float unit(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
} // namespace

float rateIn(float t, float rate) {
    t = unit(t);
    return std::pow(t, positiveRate(rate));
}

float rateOut(float t, float rate) {
    t = unit(t);
    // rateIn turned half round: with rate 2, t = 0.5 gives 0.75 where rateIn gives 0.25.
    return 1.0f - std::pow(1.0f - t, positiveRate(rate));
}

float rateInOut(float t, float rate) {
    const float r = positiveRate(rate);
    t = unit(t);
    // Each half is a power curve squeezed into half the time and half the height, so they meet at
    // 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    if (t < 0.5f) return 0.5f * std::pow(2.0f * t, r);
    return 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, r);
}

float sineIn(float t) {
    if (t == 1.0f) return 1.0f; // cos(pi / 2) is not exactly 0 in float
    return 1.0f - std::cos(t * kPi / 2.0f);
}

float sineOut(float t) {
    if (t == 1.0f) return 1.0f;
    return std::sin(t * kPi / 2.0f);
}

float sineInOut(float t) {
    if (t == 1.0f) return 1.0f;
    return 0.5f * (1.0f - std::cos(t * kPi));
}

float bounceOut(float t) {
    // Four parabolic arcs of falling height; each touches 1 at its ends.
    if (t >= 1.0f) return 1.0f;
    // This is 2.75 squared, so the first arc reaches exactly 1 at t = 1 / 2.75 in real arithmetic.
    const float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        // From here on t is the distance from the middle of the arc, where it is lowest. The
        // second arc is 0.5 / 2.75 wide on either side, which adds 0.25 to the floor of 0.75 and
        // so joins its neighbours at 1. The later arcs halve that width and add 0.0625 and
        // 0.015625 to their floors.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) {
    return 1.0f - bounceOut(1.0f - t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2.0f * t);
    // The second half runs bounceOut over its own 0 to 1: t = 0.75 becomes 0.5, which gives
    // 0.765625, and the result is 0.8828125.
    return 0.5f * bounceOut(2.0f * t - 1.0f) + 0.5f;
}

float backIn(float t) {
    if (t == 1.0f) return 1.0f; // (s + 1) - s is not exactly 1 in float
    const float s = kBackOvershoot;
    // Negative while t is below s / (s + 1), about 0.63, so the motion first pulls back: t = 0.5
    // gives about -0.088.
    return t * t * ((s + 1.0f) * t - s);
}

float backOut(float t) {
    // At t = 0 the formula relies on s - (s + 1) + 1 cancelling, which float rounding can spoil,
    // so the start is returned directly.
    if (t == 0.0f) return 0.0f;
    const float s = kBackOvershoot;
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

float backInOut(float t) {
    // Each half is drawn at half height, which would halve the overshoot as well; the larger
    // constant brings it back to about 10 %.
    const float s = kBackOvershoot * 1.525f;
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * u * u * ((s + 1.0f) * u - s);
    }
    const float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

float elasticOut(float t, float period) {
    // Both ends are pinned: at t = 1 the wave still has an amplitude of 2^-10, so the formula
    // alone need not land on 1. Progress pushed outside 0..1 by an outer easing is held at the
    // ends too.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The period is a divisor below, so zero and negative values are replaced. Shifting the wave
    // by a quarter period makes the sine -1 at t = 0, so the curve leaves from 0 without a jump.
    const float p = period > 0.0f ? period : 0.3f;
    // A sine wave around 1 whose amplitude halves every tenth of the duration.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * (2.0f * kPi) / p) + 1.0f;
}

float elasticIn(float t, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return 1.0f - elasticOut(1.0f - t, period);
}

float elasticInOut(float t, float period) {
    // The period applies to the doubled time of each half, so one swing takes half as much of the
    // whole duration as in elasticIn or elasticOut.
    if (t < 0.5f) return 0.5f * elasticIn(2.0f * t, period);
    return 0.5f * elasticOut(2.0f * t - 1.0f, period) + 0.5f;
}

float bezier(float t, float p0, float p1, float p2, float p3) {
    const float u = 1.0f - t;
    // t is the curve parameter itself, not a time to solve for, and is not clamped. With 0, 0.73,
    // 1, 1, t = 0.5 gives 0.27375 + 0.375 + 0.125 = 0.77375.
    return u * u * u * p0 + 3.0f * t * u * u * p1 + 3.0f * t * t * u * p2 + t * t * t * p3;
}

} // namespace easing

// ---- ActionEase ---------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // Retained before anything else can fail: if the init below returns false, finishCreate
    // deletes the ease and the destructor releases the action.
    action->retain();
    _inner = action;
    // The duration is copied once, so changing the inner action's duration later does not change
    // the ease.
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    safeRelease(_inner);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Lets the inner action record its own starting values; its updates depend on them.
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The reverse of the start order. The inner action needs its own stop call to clean up, as
    // Blink does when it restores visibility.
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The eased value is passed on unclamped, so back and elastic curves can hand the inner action
    // progress below 0 or above 1. A callback may stop this ease during the call; no run serial
    // check is needed because nothing follows it.
    _inner->update(ease(t));
}

// ---- the easings --------------------------------------------------------------------------
// Each create ends in finishCreate; clone copies the inner action (null when it cannot be
// copied) and reverse reverses it under the mirrored curve.

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* e = finishCreate(new (std::nothrow) EaseIn(), action);
    // Set after finishCreate, which may return null; the rate is not read until the first update.
    if (e) e->_rate = rate;
    return e;
}
EaseIn* EaseIn::clone() const {
    // The copy gets an inner action of its own, so both eases can run at once without sharing a
    // target or start values.
    ActionInterval* c = _inner->clone();
    return c ? create(c, _rate) : nullptr;
}
ActionInterval* EaseIn::reverse() const {
    ActionInterval* r = _inner->reverse();
    // At progress x the reversed inner action stands where the original stood at 1 - x, so playing
    // f backwards takes 1 - f(1 - t). For rate 2 and t = 0.25 that is 1 - 0.5625 = 0.4375, which
    // is what rateOut returns.
    return r ? EaseOut::create(r, _rate) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* e = finishCreate(new (std::nothrow) EaseOut(), action);
    if (e) e->_rate = rate;
    return e;
}
EaseOut* EaseOut::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _rate) : nullptr;
}
ActionInterval* EaseOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseIn::create(r, _rate) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    EaseInOut* e = finishCreate(new (std::nothrow) EaseInOut(), action);
    if (e) e->_rate = rate;
    return e;
}
EaseInOut* EaseInOut::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _rate) : nullptr;
}
ActionInterval* EaseInOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    // The in-out curve is symmetric about its midpoint and is therefore its own mirror.
    return r ? create(r, _rate) : nullptr;
}

namespace {

// The parameterless easings differ only in their curve and their mirror.
template <class Mirror>
ActionInterval* reverseAs(const ActionInterval* inner) {
    ActionInterval* r = inner->reverse();
    // Mirror has to be the class whose curve is 1 - f(1 - t); any other pairing would compile but
    // would not retrace the motion.
    return r ? Mirror::create(r) : nullptr;
}
template <class E>
E* cloneAs(const ActionInterval* inner) {
    ActionInterval* c = inner->clone();
    return c ? E::create(c) : nullptr;
}

} // namespace

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseSineIn(), action);
}
EaseSineIn* EaseSineIn::clone() const {
    return cloneAs<EaseSineIn>(_inner);
}
ActionInterval* EaseSineIn::reverse() const {
    return reverseAs<EaseSineOut>(_inner);
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseSineOut(), action);
}
EaseSineOut* EaseSineOut::clone() const {
    return cloneAs<EaseSineOut>(_inner);
}
ActionInterval* EaseSineOut::reverse() const {
    return reverseAs<EaseSineIn>(_inner);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseSineInOut(), action);
}
EaseSineInOut* EaseSineInOut::clone() const {
    return cloneAs<EaseSineInOut>(_inner);
}
ActionInterval* EaseSineInOut::reverse() const {
    return reverseAs<EaseSineInOut>(_inner);
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseBounceIn(), action);
}
EaseBounceIn* EaseBounceIn::clone() const {
    return cloneAs<EaseBounceIn>(_inner);
}
ActionInterval* EaseBounceIn::reverse() const {
    return reverseAs<EaseBounceOut>(_inner);
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseBounceOut(), action);
}
EaseBounceOut* EaseBounceOut::clone() const {
    return cloneAs<EaseBounceOut>(_inner);
}
ActionInterval* EaseBounceOut::reverse() const {
    return reverseAs<EaseBounceIn>(_inner);
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseBounceInOut(), action);
}
EaseBounceInOut* EaseBounceInOut::clone() const {
    return cloneAs<EaseBounceInOut>(_inner);
}
ActionInterval* EaseBounceInOut::reverse() const {
    return reverseAs<EaseBounceInOut>(_inner);
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseBackIn(), action);
}
EaseBackIn* EaseBackIn::clone() const {
    return cloneAs<EaseBackIn>(_inner);
}
ActionInterval* EaseBackIn::reverse() const {
    // The dip below 0 at the start of backIn turns into the overshoot past 1 near the end of
    // backOut.
    return reverseAs<EaseBackOut>(_inner);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseBackOut(), action);
}
EaseBackOut* EaseBackOut::clone() const {
    return cloneAs<EaseBackOut>(_inner);
}
ActionInterval* EaseBackOut::reverse() const {
    return reverseAs<EaseBackIn>(_inner);
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return finishCreate(new (std::nothrow) EaseBackInOut(), action);
}
EaseBackInOut* EaseBackInOut::clone() const {
    return cloneAs<EaseBackInOut>(_inner);
}
ActionInterval* EaseBackInOut::reverse() const {
    return reverseAs<EaseBackInOut>(_inner);
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    EaseElasticIn* e = finishCreate(new (std::nothrow) EaseElasticIn(), action);
    if (e) e->_period = period;
    return e;
}
EaseElasticIn* EaseElasticIn::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _period) : nullptr;
}
ActionInterval* EaseElasticIn::reverse() const {
    ActionInterval* r = _inner->reverse();
    // The period must be carried over, or the mirrored wave would swing at a different pace from
    // the original.
    return r ? EaseElasticOut::create(r, _period) : nullptr;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    EaseElasticOut* e = finishCreate(new (std::nothrow) EaseElasticOut(), action);
    if (e) e->_period = period;
    return e;
}
EaseElasticOut* EaseElasticOut::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _period) : nullptr;
}
ActionInterval* EaseElasticOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseElasticIn::create(r, _period) : nullptr;
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    EaseElasticInOut* e = finishCreate(new (std::nothrow) EaseElasticInOut(), action);
    if (e) e->_period = period;
    return e;
}
EaseElasticInOut* EaseElasticInOut::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _period) : nullptr;
}
ActionInterval* EaseElasticInOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, _period) : nullptr;
}

EaseBezierAction* EaseBezierAction::create(ActionInterval* action, float p0, float p1, float p2, float p3) {
    EaseBezierAction* e = finishCreate(new (std::nothrow) EaseBezierAction(), action);
    if (e) e->setBezierParameters(p0, p1, p2, p3);
    return e;
}
void EaseBezierAction::setBezierParameters(float p0, float p1, float p2, float p3) {
    // ease reads these fields on every call, so new values take effect at the next update, even
    // while the action runs.
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}
float EaseBezierAction::ease(float t) const {
    return easing::bezier(t, _p0, _p1, _p2, _p3);
}
EaseBezierAction* EaseBezierAction::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _p0, _p1, _p2, _p3) : nullptr;
}
ActionInterval* EaseBezierAction::reverse() const {
    ActionInterval* r = _inner->reverse();
    // Replacing t by 1 - t swaps the order of the control values, and since the four weights sum
    // to 1, subtracting the curve from 1 subtracts each value from 1. So 0, 0.73, 1, 1 becomes 0,
    // 0, 0.27, 1.
    return r ? create(r, 1.0f - _p3, 1.0f - _p2, 1.0f - _p1, 1.0f - _p0) : nullptr;
}

} // namespace vexa
