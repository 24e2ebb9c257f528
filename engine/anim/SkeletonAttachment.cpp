/*
 * Places an attachment's corners or polygon points by passing each through the bone's
 * localToWorld, refilling the caller's vector, whose former contents are dropped.
 */
#include "engine/anim/SkeletonAttachment.h"

#include "engine/anim/SkeletonBone.h"

namespace vexa {

void SkeletonAttachment::computeWorldVertices(const SkeletonBone& bone, std::vector<Vec2>& out) const {
    out.clear();
    if (_type == Type::REGION) {
        out.reserve(4);
        for (const Vec2& c : _corners)
            out.push_back(bone.localToWorld(c));
        return;
    }
    out.reserve(_vertices.size());
    for (const Vec2& v : _vertices)
        out.push_back(bone.localToWorld(v));
}

} // namespace vexa
