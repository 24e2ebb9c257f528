#pragma once
// SkeletonSkin: a named set of attachments, each under a slot and a name. Every skeleton has a
// skin named "default"; other skins replace some of its attachments: a slot that shows the
// attachment "head" shows the current skin's "head" when it has one, else the default skin's.
// Owned by SkeletonData; never changed after loading.

#include "engine/anim/SkeletonAttachment.h"

#include <map>
#include <string>
#include <utility>

namespace vexa {

class SkeletonSkin {
public:
    const std::string& getName() const { return _name; }
    /** The attachment of that name for the slot (index into the data's slots), or null. */
    const SkeletonAttachment* getAttachment(int slot, const std::string& name) const {
        auto it = _attachments.find({slot, name});
        return it == _attachments.end() ? nullptr : &it->second;
    }
    /** Every attachment by (slot index, name). */
    const std::map<std::pair<int, std::string>, SkeletonAttachment>& getAttachments() const {
        return _attachments;
    }

private:
    friend struct SkeletonDataBuilder;

    std::string _name;
    std::map<std::pair<int, std::string>, SkeletonAttachment> _attachments;
};

} // namespace vexa
