/*
 * Turns the attachment index into a name; a static empty string backs the reference returned for
 * none.
 */
#include "engine/anim/SkeletonSlot.h"

namespace vexa {

const std::string& SkeletonSlot::getAttachmentName() const {
    static const std::string none;
    return _attachmentIndex < 0 ? none : _data->attachmentNames[static_cast<std::size_t>(_attachmentIndex)];
}

} // namespace vexa
