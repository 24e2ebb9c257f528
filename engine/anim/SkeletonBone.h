#pragma once
// SkeletonBone: one bone of a Skeleton in its current pose: the local transform the animations
// gave it (relative to its parent) and the resulting transform into skeleton space (the
// skeleton node's own space: x right, y up, origin at the node's position). Owned by its
// Skeleton; the pose changes on every update of the skeleton node.

#include "engine/anim/SkeletonTypes.h"
#include "engine/base/Vec2.h"

#include <string>

namespace vexa {

class SkeletonBone {
public:
    const SkeletonBoneData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    /** Null for a root bone. */
    const SkeletonBone* getParent() const { return _parent; }

    // ---- local pose (relative to the parent) ----------------------------------------------
    float getX() const { return _x; }
    float getY() const { return _y; }
    /** Degrees, counter-clockwise. */
    float getRotation() const { return _rotation; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // ---- in skeleton space ----------------------------------------------------------------
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    /** The 2 x 2 part of the transform into skeleton space: (a b; c d). */
    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    /** Degrees, counter-clockwise, of the bone's x axis in skeleton space. */
    float getWorldRotation() const;
    /** Lengths of the bone's axes in skeleton space. */
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    /** A point of the bone's space in skeleton space. */
    Vec2 localToWorld(const Vec2& p) const {
        return Vec2(_a * p.x + _b * p.y + _worldX, _c * p.x + _d * p.y + _worldY);
    }

private:
    friend class Skeleton;

    const SkeletonBoneData* _data = nullptr; // not owned: the skeleton's data outlives it
    const SkeletonBone* _parent = nullptr;   // not owned: a bone of the same skeleton
    float _x = 0.0f, _y = 0.0f, _rotation = 0.0f, _scaleX = 1.0f, _scaleY = 1.0f;
    float _a = 1.0f, _b = 0.0f, _c = 0.0f, _d = 1.0f, _worldX = 0.0f, _worldY = 0.0f;
};

} // namespace vexa
