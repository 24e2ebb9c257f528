#pragma once
// Bone: one bone of an Armature, a node of the armature's bone tree (child bones are its
// children, root bones the armature's). The armature's animation sets its position, rotation,
// scale and animated opacity every tick; its own opacity and colour stay free for actions (a
// fade on a bone multiplies with the animation) and cascade to its display and child bones.
// It shows at most one of its display entries (an image or an inner armature) as a child
// node; the armature draws the displays in bone draw order. The armature owns its bones; a
// bone points back at its armature without owning it.

#include "engine/anim/ArmatureData.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <vector>

namespace vexa {

class Armature;

class Bone : public Node {
public:
    /** A bone of armature from data (which must outlive it; the armature holds its file).
     *  displays are the nodes of data's display entries, in order (retained; a null entry
     *  shows nothing). */
    static Bone* create(Armature* armature, const ArmatureBoneData* data, std::vector<Node*> displays);
    ~Bone() override;

    /** The armature the bone belongs to (not owned). */
    Armature* getArmature() const { return _armature; }
    /** The parent bone, or null for a root bone. */
    Bone* getParentBone() const;
    const ArmatureBoneData& getBoneData() const { return *_data; }

    // ---- display ------------------------------------------------------------------------
    /** The number of display entries. */
    int getDisplayCount() const { return static_cast<int>(_displays.size()); }
    /** The entry shown, or -1. */
    int getDisplayIndex() const { return _displayIndex; }
    /** Shows entry index (-1 shows nothing). False, and nothing changes, when index is out of
     *  range. The animation changes the entry only at key frames that give one. */
    bool changeDisplayWithIndex(int index);
    /** The node of the entry shown (a Sprite or an Armature), or null. */
    Node* getDisplayNode() const;
    /** The inner armature shown, or null when the entry shown is not an armature. */
    Armature* getChildArmature() const;
    /** The box of the entry shown in the bone's own space; a zero rectangle at the origin when
     *  nothing is shown. */
    Rect getDisplayBoundingBox() const;

    // ---- transform and colliders ----------------------------------------------------------
    /** The transform from the bone's space into its armature's space (the product of the bone
     *  chain's node-to-parent transforms). */
    Mat4 getNodeToArmatureTransform() const;
    /** The number of collider contours. */
    int getColliderCount() const { return static_cast<int>(_data->colliders.size()); }
    /** Contour i in the bone's own space; an empty list when there is no such collider. */
    const std::vector<Vec2>& getColliderContour(int i) const;

    // ---- looks --------------------------------------------------------------------------
    /** Blend function of every display entry (additive when the data says so). */
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    /** The animation's opacity (multiplies with the node's own opacity on the display). */
    void setAnimatedOpacity(uint8_t opacity);
    uint8_t getAnimatedOpacity() const { return _animatedOpacity; }

    /** The bone's setup transform (its pose without animation). */
    const ArmatureTransform& getSetupTransform() const { return _data->transform; }

protected:
    Bone() = default;

private:
    bool initBone(Armature* armature, const ArmatureBoneData* data, std::vector<Node*> displays);
    void applyBlendTo(Node* display) const;

    Armature* _armature = nullptr;           // not owned
    const ArmatureBoneData* _data = nullptr; // owned by the armature's file
    std::vector<Node*> _displays;            // retained; entries may be null
    int _displayIndex = -1;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    uint8_t _animatedOpacity = 255;
};

} // namespace vexa
