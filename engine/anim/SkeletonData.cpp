/*
 * Answers lookups by name over data that the builder has filled: bones, slots, animations and
 * mixes through ordered maps, skins by a scan of their list.
 */
#include "engine/anim/SkeletonData.h"

namespace vexa {

int SkeletonData::findBoneIndex(const std::string& name) const {
    auto it = _boneIndex.find(name);
    return it == _boneIndex.end() ? -1 : it->second;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    auto it = _slotIndex.find(name);
    return it == _slotIndex.end() ? -1 : it->second;
}

std::vector<std::string> SkeletonData::getSkinNames() const {
    std::vector<std::string> names;
    names.reserve(_skins.size());
    for (const SkeletonSkin& s : _skins)
        names.push_back(s.getName());
    return names;
}

// The pointer leads into _skins, so it goes stale when the vector grows or shifts, as it does
// while skins are still being read.
const SkeletonSkin* SkeletonData::findSkin(const std::string& name) const {
    for (const SkeletonSkin& s : _skins)
        if (s.getName() == name) return &s;
    return nullptr;
}

const SkeletonClip* SkeletonData::findAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : &it->second;
}

std::vector<std::string> SkeletonData::getAnimationNames() const {
    std::vector<std::string> names;
    names.reserve(_animations.size());
    for (const auto& [name, clip] : _animations)
        names.push_back(name);
    return names;
}

// The pair is directional: a mix from walk to run says nothing about run to walk.
float SkeletonData::getDefaultMix(const std::string& from, const std::string& to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? 0.0f : it->second;
}

} // namespace vexa
