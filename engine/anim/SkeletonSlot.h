#pragma once
// SkeletonSlot: one slot of a Skeleton in its current pose: its colour and the attachment it
// shows (looked up in the skeleton's skin, then in the default skin). Owned by its Skeleton;
// the pose changes on every update of the skeleton node.

#include "engine/anim/SkeletonTypes.h"
#include "engine/base/Color.h"

#include <string>

namespace vexa {

class SkeletonAttachment;
class SkeletonBone;

class SkeletonSlot {
public:
    const SkeletonSlotData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    const SkeletonBone& getBone() const { return *_bone; }
    const Color4F& getColor() const { return _color; }
    /** The attachment shown, or null (none set, or no skin has one of that name). */
    const SkeletonAttachment* getAttachment() const { return _attachment; }
    /** The name of the attachment the pose asks for ("" for none), even when no skin has it. */
    const std::string& getAttachmentName() const;

private:
    friend class Skeleton;

    const SkeletonSlotData* _data = nullptr; // not owned: the skeleton's data outlives it
    const SkeletonBone* _bone = nullptr;     // not owned: a bone of the same skeleton
    Color4F _color;
    int _attachmentIndex = -1;                       // into the data's attachment names
    const SkeletonAttachment* _attachment = nullptr; // not owned: held by the data's skins
};

} // namespace vexa
