#pragma once
// spine_getANimationName: the name of the animation a skeleton plays on track 0, the game's
// usual question before it replays or switches an animation. A free helper of the game; it
// belongs with the other shared helpers and moves there when they are gathered in one file.

#include <string>

namespace vexa {
class SkeletonAnimation;
}

/** The animation name of track 0's current entry, or "" when the track is empty (a once-entry
 *  that has played through has left it) or skeleton is null. */
std::string spine_getANimationName(const vexa::SkeletonAnimation* skeleton);
