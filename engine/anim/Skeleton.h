#pragma once
// Skeleton: one instance of a SkeletonData in a pose: its bones, its slots and its skin. The
// SkeletonAnimation node owns one and, on every update, hands it the pose its tracks give
// (applyPose), then places the bones (updateWorldTransform). It shares the data (held) with
// every other skeleton of the same files. Main thread only.

#include "engine/anim/SkeletonBone.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonPoseValues.h"
#include "engine/anim/SkeletonSlot.h"
#include "engine/base/Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

class Skeleton {
public:
    /** A skeleton in its setup pose with the default skin, bones placed. data is not null. */
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& getDataPtr() const { return _data; }
    const std::vector<SkeletonBone>& getBones() const { return _bones; }
    const std::vector<SkeletonSlot>& getSlots() const { return _slots; }
    /** The bone / slot of that name, or null. */
    const SkeletonBone* findBone(const std::string& name) const;
    const SkeletonSlot* findSlot(const std::string& name) const;

    /** Bones and slots back to the setup pose, bones placed at once. */
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /** The setup pose as values (what the animation state starts every frame from). */
    void getSetupPose(SkeletonPoseValues& out) const;
    /** Takes over the bones' local transforms and the slots' colours and attachments (the
     *  bones are placed by the next updateWorldTransform). */
    void applyPose(const SkeletonPoseValues& pose);
    /** Places every bone in skeleton space from its local transform and its parent's. */
    void updateWorldTransform();

    /** Switches to the skin of that name; attachments of the same name are swapped at once.
     *  False (nothing changed) when there is no such skin. */
    bool setSkin(const std::string& name);
    /** The current skin (the default skin unless another was set). */
    const SkeletonSkin& getSkin() const { return *_skin; }
    /** The attachment of that name for a slot: the current skin's, else the default skin's;
     *  null when neither has it. */
    const SkeletonAttachment* getAttachment(int slot, const std::string& name) const;
    const SkeletonAttachment* getAttachment(const std::string& slot, const std::string& name) const;

    /** The corners of every region attachment shown, in skeleton space, as a rectangle; false
     *  when nothing is shown. */
    bool getBounds(float& minX, float& minY, float& maxX, float& maxY) const;

private:
    void resolveAttachments();
    void resolveSlot(SkeletonSlot& slot);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<SkeletonBone> _bones;
    std::vector<SkeletonSlot> _slots;
    const SkeletonSkin* _skin = nullptr; // not owned: a skin of _data
    // For each slot, the attachment of each of its attachment names under the current skin.
    std::vector<std::vector<const SkeletonAttachment*>> _resolved;
};

} // namespace vexa
