#pragma once
// The plain records of a skeleton's data (bones, slots, events as the skeleton file describes
// them) and of one fired event. SkeletonData owns the data records; they never change after
// loading, so one SkeletonData is shared by every node made from the same files.

#include "engine/base/Color.h"

#include <string>
#include <vector>

namespace vexa {

/** A bone's setup pose, relative to its parent bone (the skeleton's origin for the root). */
struct SkeletonBoneData {
    std::string name;
    /** Index of the parent in SkeletonData::getBones(), -1 for a root; always below this bone's. */
    int parent = -1;
    /** Position in the parent's space (skeleton units, already multiplied by the load scale). */
    float x = 0.0f, y = 0.0f;
    /** Degrees, counter-clockwise (x to the right, y up). */
    float rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    /** Length for debug drawing only (skeleton units). */
    float length = 0.0f;
};

/** How a slot's pictures combine with what lies below them. */
enum class SkeletonBlend { NORMAL, ADDITIVE, MULTIPLY };

/** A slot: a place in the draw order, on one bone, that shows at most one attachment. */
struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    /** Multiplies the attachment's colour (straight alpha). */
    Color4F color;
    /** Index into attachmentNames of the attachment shown in the setup pose, -1 for none. */
    int setupAttachment = -1;
    SkeletonBlend blend = SkeletonBlend::NORMAL;
    /** Every attachment name used for this slot by any skin or animation, in first-seen order
     *  (the pose names attachments by their index here, so a skin change is a table swap). */
    std::vector<std::string> attachmentNames;
};

/** An event the animations can fire, with the default values of its payload. */
struct SkeletonEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

/** One fired event, as a listener receives it. */
struct SkeletonEvent {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    /** Its time in the animation, seconds. */
    float time = 0.0f;
};

} // namespace vexa
