#pragma once
// Shared by the action files' create functions (not part of the action API): a new action
// goes to the autorelease pool once its init succeeded, and is freed when it did not.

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

} // namespace vexa::actiondetail
