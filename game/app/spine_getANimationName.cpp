/*
 * Looks at track 0 alone, so an animation playing on another track never shows in the answer.
 */
#include "game/app/spine_getANimationName.h"

#include "engine/anim/SkeletonAnimation.h"

std::string spine_getANimationName(const vexa::SkeletonAnimation* skeleton) {
    if (!skeleton) return std::string();
    const vexa::SkeletonTrackEntry* entry = skeleton->getCurrent(0);
    return entry ? entry->getAnimationName() : std::string();
}
