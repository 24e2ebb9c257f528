/*
 * Maps track time to animation time: with duration 2, track time 5 shows 1 when looping, else 2.
 */
#include "engine/anim/SkeletonTrackEntry.h"

#include <algorithm>
#include <cmath>

namespace vexa {

float SkeletonTrackEntry::getAnimationTime() const {
    const double d = _clip->getDuration();
    const double t = std::max(0.0, _trackTime);
    // Must precede fmod, which gives NaN for a zero divisor.
    if (d <= 0.0) return 0.0f;
    if (!_loop) return static_cast<float>(std::min(t, d));
    return static_cast<float>(std::fmod(t, d));
}

} // namespace vexa
