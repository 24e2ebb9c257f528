#pragma once
// Armature: a node that shows a bone armature of a loaded ".ExportJson" file and plays its
// movements (getAnimation()). Its bones are Bone nodes under it; it draws their displays in
// bone draw order (the bones' "z", then file order), then its other children as usual. The
// position places the origin of the bone space (the anchor stays at the origin). The armature
// holds its file's data (shared), so it keeps working after ArmatureDataManager dropped it.
// Its animation advances in its per-frame update, scheduled while it is on the stage and
// paused with the node.

#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/Bone.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

class ArmatureFile;
class PhysicsBody;

class Armature : public Node {
public:
    /** Armatures shown inside armatures nest at most this deep (a deeper or circular file
     *  gives no armature). */
    static constexpr int kMaxNesting = 4;

    /** The armature of that name from the data manager's loaded files; null when no loaded
     *  file has it or its pictures cannot be shown. */
    static Armature* create(const std::string& name);
    /** The armature of that name in file; null when the file has none. */
    static Armature* createWithFile(std::shared_ptr<const ArmatureFile> file, const std::string& name);
    ~Armature() override;

    /** Never null for a created armature. */
    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    /** The armature's name in its file (the node's name starts as the same). */
    const std::string& getArmatureName() const;
    const ArmatureData& getArmatureData() const { return *_data; }
    const std::shared_ptr<const ArmatureFile>& getFile() const { return _file; }

    /** The bone of that name, or null. */
    Bone* getBone(const std::string& name) const;
    /** Every bone, parents before children. */
    const std::vector<Bone*>& getBones() const { return _bones; }
    /** For an armature shown as a bone's display: that bone; otherwise null. */
    Bone* getParentBone() const { return dynamic_cast<Bone*>(getParent()); }

    /** The box around the displays of the visible bones, in the parent's space (as
     *  Node::getBoundingBox); a zero-size box at the position when nothing is shown. */
    Rect getBoundingBox() const;

    /** Blend function of every bone's displays (replacing their own). */
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    /** Puts body into the physics slot of the bone (retained by it) and pins it to this
     *  armature: the body takes the bone's place as it is when it first joins a world (or now,
     *  when it is in one) and from then on moves with the armature and its ancestors but not
     *  with the animation. Owners whose body must follow the animated bone bind it through a
     *  BoneBodyFollower and call its follow() every tick. False (nothing changed) for a null
     *  body or an unknown bone. */
    bool bindPhysicsBodyToBone(PhysicsBody* body, const std::string& boneName);

    // ---- Node ---------------------------------------------------------------------------
    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform) override;
    /** Ignored: the position always places the bone space's origin. */
    void setAnchorPoint(const Vec2& anchor) override;

protected:
    Armature() = default;

private:
    static Armature* createNested(std::shared_ptr<const ArmatureFile> file, const std::string& name,
                                  int depth);
    bool initWithFile(std::shared_ptr<const ArmatureFile> file, const std::string& name, int depth);
    Node* makeDisplay(const ArmatureDisplayData& display, int depth);
    bool isOwnBone(const Node* node) const;

    std::shared_ptr<const ArmatureFile> _file;
    const ArmatureData* _data = nullptr; // inside _file
    std::unique_ptr<ArmatureAnimation> _animation;
    std::vector<Bone*> _bones;   // retained, parents first
    std::vector<int> _drawOrder; // bone indexes by z, then file order
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Mat4> _boneWorld; // scratch of visit
    std::vector<char> _boneShown; // scratch of visit
};

} // namespace vexa
