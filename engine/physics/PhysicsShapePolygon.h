#pragma once
// PhysicsShapePolygon: a convex polygon. The points may come in either winding (contour lists
// often come reversed); the shape is their convex hull, kept counter-clockwise. Points are given
// relative to the offset, which places them in the body's space. setPoints replaces the outline
// in place: the shape keeps its tag, filtering and the contacts it is in (no new begin). An
// outline that may be concave (an armature's collider contour) goes through createConvexPieces,
// which splits it into convex shapes that together cover it, for one body to carry.

#include "engine/physics/PhysicsShape.h"

#include <vector>

namespace vexa {

class PhysicsShapePolygon : public PhysicsShape {
public:
    /** Null when fewer than 3 points are given, a value is not finite, or the hull has no
     *  area (all points on one line). */
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       const Vec2& offset = Vec2::ZERO);

    /** How far (design units) the convex pieces of a concave outline may stray from it: notches
     *  shallower than this are filled rather than split off. */
    static constexpr float kConvexPieceTolerance = 0.01f;

    /** The outline split into convex pieces (each counter-clockwise, relative to the offset as
     *  given): a convex outline is one piece, its own hull; a concave simple polygon, in either
     *  winding, is split where it turns inward (Chipmunk's approximate convex decomposition)
     *  into pieces that cover it to within kConvexPieceTolerance. Repeated points and a closing
     *  point equal to the first are dropped. Empty for input create would refuse; pieces
     *  without area are left out. A self-crossing outline gives pieces that cover it coarsely. */
    static std::vector<std::vector<Vec2>> splitConvex(const Vec2* points, int count);
    /** One autoreleased shape per piece of splitConvex, each with material and offset; empty
     *  for input create would refuse. A body given several pieces reports a contact per piece
     *  touched, as it would for any shapes it carries. */
    static std::vector<PhysicsShapePolygon*>
    createConvexPieces(const Vec2* points, int count,
                       const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                       const Vec2& offset = Vec2::ZERO);

    /** The hull in the body's space, counter-clockwise. */
    const std::vector<Vec2>& getPoints() const { return _points; }
    int getPointsCount() const { return static_cast<int>(_points.size()); }
    const Vec2& getOffset() const { return _offset; }
    Vec2 getCenter() const override;

    /** Replaces the outline (points relative to the offset, as for create). False, and the
     *  shape unchanged, for input create would refuse. Inside a contact callback the new
     *  outline reaches the world right after the step. */
    bool setPoints(const Vec2* points, int count);

protected:
    explicit PhysicsShapePolygon(Type type) : PhysicsShape(type) {}
    bool initPolygon(const Vec2* points, int count, const PhysicsMaterial& material, const Vec2& offset);
    float computeArea() const override;
    float computeMoment(float mass) const override;
    /** The hull of points + offset, or false when it is not a proper polygon. */
    static bool makeHull(const Vec2* points, int count, const Vec2& offset, std::vector<Vec2>& out);

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    /** Copies _points into the Chipmunk shape. */
    void applyPoints();

    std::vector<Vec2> _points; // body space, counter-clockwise
    Vec2 _offset;
    bool _pointsPending = false; // changed while the world was locked; applied after the step
};

} // namespace vexa
