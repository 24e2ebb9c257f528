#pragma once
// SkeletonData: everything a skeleton file and its atlas describe: bones, slots, skins with
// their attachments, animations, events and default mix durations. Loaded once, never changed
// afterwards, and shared (std::shared_ptr) by every SkeletonAnimation node made from the same
// files at the same scale: loadFromFiles keeps a weak cache, so the data lives as long as a
// node uses it. Main thread only (textures load through the director's cache). The JSON
// reader lives in SkeletonData_json.cpp; the format is in docs/formats.md, "Skeletons".

#include "engine/anim/SkeletonClip.h"
#include "engine/anim/SkeletonSkin.h"
#include "engine/anim/SkeletonTypes.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

class SkeletonAtlas;

class SkeletonData {
public:
    /** Limits of a skeleton file; a file beyond any of them does not load. */
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    static constexpr int kMaxNesting = 32;
    static constexpr std::size_t kMaxNameLength = 256;
    static constexpr std::size_t kMaxBones = 512;
    static constexpr std::size_t kMaxSlots = 512;
    static constexpr std::size_t kMaxSkins = 64;
    static constexpr std::size_t kMaxAttachments = 8192;
    static constexpr std::size_t kMaxVertices = 256;
    static constexpr std::size_t kMaxAnimations = 512;
    static constexpr std::size_t kMaxEventKinds = 1024;
    static constexpr std::size_t kMaxMixes = 4096;
    /** Key frames and fired events of all animations together. */
    static constexpr std::size_t kMaxKeys = 200000;
    /** Seconds; no key lies later. */
    static constexpr float kMaxTime = 3600.0f;
    /** Seconds; a shorter animation lasts 0 (it completes at once, and a loop of it stands). */
    static constexpr float kMinDuration = 0.001f;
    /** Largest magnitude of a coordinate, size or scale in the file. */
    static constexpr float kMaxCoordinate = 1e6f;

    /** The data of a skeleton file and its atlas (through FileUtils), every length multiplied
     *  by scale (> 0). Null, with a one-line reason in error when not null, for a missing or
     *  damaged file, an attachment whose region the atlas lacks, or a file beyond the limits.
     *  The same files at the same scale, unchanged on disk, give the same shared data while
     *  something still holds it. */
    static std::shared_ptr<const SkeletonData>
    loadFromFiles(const std::string& jsonFile, const std::string& atlasFile, float scale, std::string* error);
    /** The data of a skeleton file's text with the regions of atlas (not cached). */
    static std::shared_ptr<const SkeletonData>
    createFromJson(const std::string& jsonText, SkeletonAtlas& atlas, float scale, std::string* error);

    // ---- bones and slots ------------------------------------------------------------------
    /** Parents before children. */
    const std::vector<SkeletonBoneData>& getBones() const { return _bones; }
    /** In draw order (the first is drawn first, behind the others). */
    const std::vector<SkeletonSlotData>& getSlots() const { return _slots; }
    /** Index of the bone / slot of that name, or -1. */
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;

    // ---- skins ----------------------------------------------------------------------------
    /** In file order; the first is always "default" (an empty one when the file has none). */
    const std::vector<SkeletonSkin>& getSkins() const { return _skins; }
    std::size_t getSkinCount() const { return _skins.size(); }
    std::vector<std::string> getSkinNames() const;
    const SkeletonSkin* findSkin(const std::string& name) const;
    const SkeletonSkin& getDefaultSkin() const { return _skins.front(); }

    // ---- animations and events ------------------------------------------------------------
    /** The animation of that name (case-sensitive), or null. */
    const SkeletonClip* findAnimation(const std::string& name) const;
    /** Sorted by name. */
    std::vector<std::string> getAnimationNames() const;
    const std::vector<SkeletonEventData>& getEvents() const { return _events; }
    /** The file's mix duration from one animation to another, seconds (0 when none). */
    float getDefaultMix(const std::string& from, const std::string& to) const;

private:
    friend struct SkeletonDataBuilder;
    SkeletonData() = default;

    std::vector<SkeletonBoneData> _bones;
    std::vector<SkeletonSlotData> _slots;
    std::vector<SkeletonSkin> _skins;
    std::map<std::string, SkeletonClip> _animations;
    std::vector<SkeletonEventData> _events;
    std::map<std::pair<std::string, std::string>, float> _mixes;
    std::map<std::string, int> _boneIndex, _slotIndex;
};

} // namespace vexa
