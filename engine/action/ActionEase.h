#pragma once
// ActionEase and the easings: an interval action that runs another one on a warped time
// line, update(t) → inner.update(f(t)). Every curve gives exactly 0 at t = 0 and exactly 1 at
// t = 1 (the Bézier easing: its first and last control values), so the inner action (a
// sequence with call-backs too) ends exactly when the easing ends; back and elastic easings
// overshoot in between. The ease retains its inner action and never clones it.
// This header groups the whole easing family, which differ only in f: rate easings (in,
// out, in-out), sine, bounce, back, elastic and the one-dimensional cubic Bézier easing.
// Reversing an easing reverses its inner action and mirrors the curve (in ↔ out).

#include "engine/action/ActionInterval.h"

namespace vexa {

/** The easing curves as plain functions of t in [0, 1]. */
namespace easing {
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
/** The cubic (1-t)³ p0 + 3t(1-t)² p1 + 3t²(1-t) p2 + t³ p3. */
float bezier(float t, float p0, float p1, float p2, float p3);
} // namespace easing

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    /** inner.update(ease(t)). */
    void update(float t) override;
    /** The curve of this easing. */
    virtual float ease(float t) const = 0;

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionEase() = default;
    /** Takes action (retained); false for a null action. */
    bool initWithAction(ActionInterval* action);
    /** The end of every create: init, autorelease, or null. */
    template <class E>
    static E* finishCreate(E* ease, ActionInterval* action) {
        if (ease && ease->initWithAction(action)) {
            ease->autorelease();
            return ease;
        }
        delete ease;
        return nullptr;
    }

    ActionInterval* _inner = nullptr; // retained, never null after init
};

// ---- rate easings: t^rate and its mirror -------------------------------------------------

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override { return easing::rateIn(t, _rate); }
    EaseIn* clone() const override;
    ActionInterval* reverse() const override; // EaseOut with the same rate
    float getRate() const { return _rate; }

protected:
    EaseIn() = default;
    float _rate = 1.0f;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override { return easing::rateOut(t, _rate); }
    EaseOut* clone() const override;
    ActionInterval* reverse() const override; // EaseIn with the same rate
    float getRate() const { return _rate; }

protected:
    EaseOut() = default;
    float _rate = 1.0f;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override { return easing::rateInOut(t, _rate); }
    EaseInOut* clone() const override;
    ActionInterval* reverse() const override;
    float getRate() const { return _rate; }

protected:
    EaseInOut() = default;
    float _rate = 1.0f;
};

// ---- sine ----------------------------------------------------------------------------------

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    float ease(float t) const override { return easing::sineIn(t); }
    EaseSineIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseSineIn() = default;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override { return easing::sineOut(t); }
    EaseSineOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseSineOut() = default;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float t) const override { return easing::sineInOut(t); }
    EaseSineInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseSineInOut() = default;
};

// ---- bounce --------------------------------------------------------------------------------

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    float ease(float t) const override { return easing::bounceIn(t); }
    EaseBounceIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseBounceIn() = default;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    float ease(float t) const override { return easing::bounceOut(t); }
    EaseBounceOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseBounceOut() = default;
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    float ease(float t) const override { return easing::bounceInOut(t); }
    EaseBounceInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseBounceInOut() = default;
};

// ---- back (overshoots by about 10 %) ------------------------------------------------------

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    float ease(float t) const override { return easing::backIn(t); }
    EaseBackIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseBackIn() = default;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override { return easing::backOut(t); }
    EaseBackOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseBackOut() = default;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    float ease(float t) const override { return easing::backInOut(t); }
    EaseBackInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    EaseBackInOut() = default;
};

// ---- elastic (period in fractions of the duration, 0.3 by default) -------------------------

class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override { return easing::elasticIn(t, _period); }
    EaseElasticIn* clone() const override;
    ActionInterval* reverse() const override;
    float getPeriod() const { return _period; }

protected:
    EaseElasticIn() = default;
    float _period = 0.3f;
};

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override { return easing::elasticOut(t, _period); }
    EaseElasticOut* clone() const override;
    ActionInterval* reverse() const override;
    float getPeriod() const { return _period; }

protected:
    EaseElasticOut() = default;
    float _period = 0.3f;
};

class EaseElasticInOut : public ActionEase {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override { return easing::elasticInOut(t, _period); }
    EaseElasticInOut* clone() const override;
    ActionInterval* reverse() const override;
    float getPeriod() const { return _period; }

protected:
    EaseElasticInOut() = default;
    float _period = 0.3f;
};

// ---- Bézier: a one-dimensional cubic in t through four control values ---------------------

class EaseBezierAction : public ActionEase {
public:
    /** With p0 = 0 and p3 = 1 the curve starts at 0 and ends at 1 (the usual case, e.g.
     *  0, 0.73, 1, 1 for a fast start that settles). */
    static EaseBezierAction* create(ActionInterval* action, float p0, float p1, float p2, float p3);
    float ease(float t) const override;
    void setBezierParameters(float p0, float p1, float p2, float p3);
    EaseBezierAction* clone() const override;
    /** The mirrored curve (1-p3, 1-p2, 1-p1, 1-p0) over the reversed inner action. */
    ActionInterval* reverse() const override;

protected:
    EaseBezierAction() = default;
    float _p0 = 0.0f, _p1 = 0.0f, _p2 = 1.0f, _p3 = 1.0f;
};

} // namespace vexa
