#pragma once
// SkeletonPoseValues: the animatable values of a whole skeleton (each bone's local transform,
// each slot's colour and attachment) as plain arrays. The animation state builds one per
// frame from the setup pose and the tracks, blending copies of it while a mix runs, and the
// Skeleton takes the result. Value type; no references to anything.

#include "engine/base/Color.h"

#include <vector>

namespace vexa {

struct SkeletonPoseValues {
    struct Bone {
        float x = 0.0f, y = 0.0f;
        /** Degrees, counter-clockwise. */
        float rotation = 0.0f;
        float scaleX = 1.0f, scaleY = 1.0f;
    };
    struct Slot {
        Color4F color;
        /** Index into the slot data's attachment names, -1 for none. */
        int attachment = -1;
        /** Set when an animation keyed the attachment (a mix then keeps the newer choice). */
        bool attachmentKeyed = false;
    };
    std::vector<Bone> bones;
    std::vector<Slot> slots;
};

} // namespace vexa
