#pragma once
// Shared by the action files (not part of the action API): a new action goes to the
// autorelease pool once its init succeeded, and is freed when it did not; the actions that
// hold a list of children (sequence, spawn) check, retain, copy and reverse it alike.

#include "engine/action/FiniteTimeAction.h"

#include <vector>

namespace vexa::actiondetail {

/** a, autoreleased, when it exists and ok; otherwise null (and a is freed). */
template <class T>
T* autoreleased(T* a, bool ok = true) {
    if (a && ok) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

/** a with its duration set, autoreleased; null when a is null. */
template <class T>
T* autoreleasedWithDuration(T* a, float duration) {
    if (a) a->initWithDuration(duration);
    return autoreleased(a);
}

/** From a to b by t; exactly b at the end (t == 1). */
inline float lerpToEnd(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

/** False for an empty list or one holding a null action; otherwise retains every action. */
inline bool retainEach(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    for (FiniteTimeAction* a : actions)
        if (!a) return false;
    for (FiniteTimeAction* a : actions)
        a->retain();
    return true;
}

inline void releaseEach(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions)
        a->release();
}

/** A clone of every action, in order (autoreleased); empty when any cannot be cloned. */
inline std::vector<FiniteTimeAction*> cloneEach(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        FiniteTimeAction* c = a->clone();
        if (!c) return {}; // the copies made so far are autoreleased
        out.push_back(c);
    }
    return out;
}

/** The reverse of every action, in order (autoreleased); empty when any has none. */
inline std::vector<FiniteTimeAction*> reverseEach(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return {};
        out.push_back(r);
    }
    return out;
}

} // namespace vexa::actiondetail
