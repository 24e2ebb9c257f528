/*
 * Turns shared bone, slot and skin data into one live pose. A pose comes from the data or from
 * outside as values, is written into the bones and slots, and one pass over the bones then places
 * them in skeleton space. Slots store an attachment index, which a table rebuilt at each skin
 * change turns into a pointer, so posing needs no name lookups. Bounds use the bone placement of
 * the last updateWorldTransform, so they lag behind an applyPose until that has run.
 */
#include "engine/anim/Skeleton.h"

#include "engine/anim/SkeletonAttachment.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
} // namespace

// ---- Skeleton -------------------------------------------------------------------------------

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // Both vectors get their full size before an address is taken: bones point at their parents
    // and slots at their bones, so a later resize would leave those pointers dangling. The
    // pointers into the data stay valid because _data is held.
    const std::vector<SkeletonBoneData>& bones = _data->getBones();
    _bones.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        _bones[i]._data = &bones[i];
        _bones[i]._parent =
            bones[i].parent >= 0 ? &_bones[static_cast<std::size_t>(bones[i].parent)] : nullptr;
    }
    const std::vector<SkeletonSlotData>& slots = _data->getSlots();
    _slots.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        _slots[i]._data = &slots[i];
        _slots[i]._bone = &_bones[static_cast<std::size_t>(slots[i].bone)];
    }
    // The order matters: resolveAttachments looks names up in _skin, and the setup pose then reads
    // the table it fills.
    _skin = &_data->getDefaultSkin();
    resolveAttachments();
    setToSetupPose();
}

const SkeletonBone* Skeleton::findBone(const std::string& name) const {
    int i = _data->findBoneIndex(name);
    return i < 0 ? nullptr : &_bones[static_cast<std::size_t>(i)];
}

const SkeletonSlot* Skeleton::findSlot(const std::string& name) const {
    int i = _data->findSlotIndex(name);
    return i < 0 ? nullptr : &_slots[static_cast<std::size_t>(i)];
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (SkeletonBone& b : _bones) {
        b._x = b._data->x;
        b._y = b._data->y;
        b._rotation = b._data->rotation;
        b._scaleX = b._data->scaleX;
        b._scaleY = b._data->scaleY;
    }
    updateWorldTransform();
}

void Skeleton::setSlotsToSetupPose() {
    for (SkeletonSlot& s : _slots) {
        s._color = s._data->color;
        s._attachmentIndex = s._data->setupAttachment;
        resolveSlot(s);
    }
}

void Skeleton::getSetupPose(SkeletonPoseValues& out) const {
    out.bones.resize(_bones.size());
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        const SkeletonBoneData& d = *_bones[i]._data;
        out.bones[i] = SkeletonPoseValues::Bone{d.x, d.y, d.rotation, d.scaleX, d.scaleY};
    }
    out.slots.resize(_slots.size());
    for (std::size_t i = 0; i < _slots.size(); ++i)
        out.slots[i] =
            SkeletonPoseValues::Slot{_slots[i]._data->color, _slots[i]._data->setupAttachment, false};
}

void Skeleton::applyPose(const SkeletonPoseValues& pose) {
    // A pose of another size is applied as far as both sides reach; bones and slots beyond that
    // keep their values.
    const std::size_t nb = std::min(pose.bones.size(), _bones.size());
    for (std::size_t i = 0; i < nb; ++i) {
        const SkeletonPoseValues::Bone& v = pose.bones[i];
        SkeletonBone& b = _bones[i];
        b._x = v.x;
        b._y = v.y;
        b._rotation = v.rotation;
        b._scaleX = v.scaleX;
        b._scaleY = v.scaleY;
    }
    const std::size_t ns = std::min(pose.slots.size(), _slots.size());
    for (std::size_t i = 0; i < ns; ++i) {
        SkeletonSlot& s = _slots[i];
        s._color = pose.slots[i].color;
        s._attachmentIndex = pose.slots[i].attachment;
        resolveSlot(s);
    }
}

void Skeleton::updateWorldTransform() {
    // Parents come before their children, so one pass in order places every bone.
    for (SkeletonBone& b : _bones) {
        const float r = b._rotation * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        // The local matrix is rotation times scale, with rows (la, lb) and (lc, ld); the parent's
        // matrix goes on its left. Example: a root at (10, 0) turned by 90 degrees has a=0, b=-1,
        // c=1, d=0, so a child at local (5, 0) lands at worldX 0*5 - 1*0 + 10 = 10 and worldY 1*5
        // + 0*0 + 0 = 5.
        const float la = cs * b._scaleX, lb = -sn * b._scaleY, lc = sn * b._scaleX, ld = cs * b._scaleY;
        if (const SkeletonBone* p = b._parent) {
            b._a = p->_a * la + p->_b * lc;
            b._b = p->_a * lb + p->_b * ld;
            b._c = p->_c * la + p->_d * lc;
            b._d = p->_c * lb + p->_d * ld;
            b._worldX = p->_a * b._x + p->_b * b._y + p->_worldX;
            b._worldY = p->_c * b._x + p->_d * b._y + p->_worldY;
        } else {
            b._a = la;
            b._b = lb;
            b._c = lc;
            b._d = ld;
            b._worldX = b._x;
            b._worldY = b._y;
        }
    }
}

bool Skeleton::setSkin(const std::string& name) {
    const SkeletonSkin* skin = _data->findSkin(name);
    if (!skin) return false;
    _skin = skin;
    // Slots keep their attachment indexes and only the pointers behind them change, so the table
    // must be rebuilt before the slots read it.
    resolveAttachments();
    for (SkeletonSlot& s : _slots)
        resolveSlot(s);
    return true;
}

const SkeletonAttachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _slots.size()) return nullptr;
    if (const SkeletonAttachment* a = _skin->getAttachment(slot, name)) return a;
    return _data->getDefaultSkin().getAttachment(slot, name);
}

const SkeletonAttachment* Skeleton::getAttachment(const std::string& slot, const std::string& name) const {
    // An unknown slot name gives a negative index, which the other overload's range check turns
    // into null.
    return getAttachment(_data->findSlotIndex(slot), name);
}

bool Skeleton::getBounds(float& minX, float& minY, float& maxX, float& maxY) const {
    bool any = false;
    minX = minY = maxX = maxY = 0.0f;
    for (const SkeletonSlot& s : _slots) {
        const SkeletonAttachment* a = s._attachment;
        if (!a || !a->isRegion()) continue;
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = s._bone->localToWorld(a->getQuadCorners()[i]);
            // The first corner seeds all four limits; starting from the zeros would stretch the
            // rectangle to the origin.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return any;
}

void Skeleton::resolveAttachments() {
    // A name found in neither skin stays in the table as null, so positions keep matching the
    // attachment indexes.
    _resolved.resize(_slots.size());
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const std::vector<std::string>& names = _slots[i]._data->attachmentNames;
        _resolved[i].resize(names.size());
        for (std::size_t k = 0; k < names.size(); ++k)
            _resolved[i][k] = getAttachment(static_cast<int>(i), names[k]);
    }
}

void Skeleton::resolveSlot(SkeletonSlot& s) {
    // The index comes from the slot's address, so s must be an element of _slots, not a copy. A
    // negative attachment index, or one past the slot's names, shows nothing.
    const std::size_t i = static_cast<std::size_t>(&s - _slots.data());
    const int k = s._attachmentIndex;
    s._attachment = (k >= 0 && static_cast<std::size_t>(k) < _resolved[i].size())
                        ? _resolved[i][static_cast<std::size_t>(k)]
                        : nullptr;
}

} // namespace vexa
