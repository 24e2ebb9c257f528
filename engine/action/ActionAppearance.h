#pragma once
// Appearance actions: FadeTo, FadeIn, FadeOut, TintTo, TintBy and Blink (grouped as one
// family). They change the node's own opacity, colour and visibility (Node::setOpacity,
// setColor, setVisible); whether children follow is the node's cascade setting. Fades and
// tints interpolate from the value at the start, round to the nearest step and end exactly
// on the value asked for; values an overshooting easing pushes outside 0..255 are clamped.

#include "engine/action/ActionInterval.h"
#include "engine/base/Color.h"

#include <cstdint>

namespace vexa {

/** Fades to an opacity (0 transparent .. 255 opaque). Reverse: none. */
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t _to = 255;
    uint8_t _from = 255;
};

/** Fades to 255. Reverse: FadeOut. */
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

/** Fades to 0. Reverse: FadeIn. */
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

/** Tints to a colour. Reverse: none. */
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    Color3B _to;
    Color3B _from;
};

/** Adds (dr, dg, db) to the colour. Reverse: TintBy by the negated deltas. */
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintBy() = default;
    int16_t _dr = 0, _dg = 0, _db = 0;
    Color3B _from;
};

/** Blinks times times (hidden for the first half of each blink, shown for the second) and
 *  restores the visibility the node had when it stops. Reverse: a copy. */
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned int times);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Blink() = default;
    unsigned int _times = 1;
    bool _originalVisible = true; // restored by stop
};

} // namespace vexa
