/*
 * Turns point lists into convex Chipmunk polygons. Outlines pass through makeHull, which checks
 * them, adds the offset and yields the hull kept in _points; area, centre and moment are computed
 * from _points, not read back from Chipmunk. splitConvex cuts a concave outline into hulls first,
 * and createConvexPieces passes each one to create. setPoints swaps the hull at once but holds
 * back the Chipmunk copy while the world is locked, so _points can be ahead of the simulated
 * outline until applyPoints runs.
 */
#include "engine/physics/PhysicsShapePolygon.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>
// The polyline header, unlike chipmunk.h, declares its functions without C linkage.
extern "C" {
#include <chipmunk/cpPolyline.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace vexa {

namespace {
std::vector<cpVect> toCp(const std::vector<Vec2>& points) {
    std::vector<cpVect> out;
    out.reserve(points.size());
    for (const Vec2& p : points)
        out.push_back(cpv(p.x, p.y));
    return out;
}
// Twice the signed area of a closed outline: positive when it runs counter-clockwise.
double twiceSignedArea(const std::vector<cpVect>& v) {
    double sum = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const cpVect& a = v[i];
        // The index wraps so the last point joins the first; a unit square run counter-clockwise
        // sums to 2, run clockwise to -2.
        const cpVect& b = v[(i + 1) % v.size()];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum;
}

} // namespace

std::vector<std::vector<Vec2>> PhysicsShapePolygon::splitConvex(const Vec2* points, int count) {
    std::vector<std::vector<Vec2>> pieces;
    std::vector<Vec2> hull;
    if (!makeHull(points, count, Vec2::ZERO, hull)) return pieces; // also every finiteness check
    std::vector<cpVect> outline;
    outline.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        const cpVect v = cpv(points[i].x, points[i].y);
        if (outline.empty() || !cpveql(outline.back(), v)) outline.push_back(v);
    }
    while (outline.size() > 1 && cpveql(outline.front(), outline.back()))
        outline.pop_back();
    // Chipmunk decomposes closed, counter-clockwise outlines only (it aborts on others).
    const double area2 = twiceSignedArea(outline);
    // An outline that crosses itself can cancel to zero signed area though its hull has area, as a
    // symmetric figure eight does; it has no winding to correct, so the hull stands in for it.
    if (outline.size() < 3 || area2 == 0.0) {
        pieces.push_back(std::move(hull));
        return pieces;
    }
    // Reversing comes before closing, so the point appended next equals the first in either
    // winding.
    if (area2 < 0.0) std::reverse(outline.begin(), outline.end());
    outline.push_back(outline.front());

    // cpPolyline ends in a flexible array, so header and points share one block; count includes
    // the repeated closing point, 5 for a square.
    const std::size_t bytes = sizeof(cpPolyline) + outline.size() * sizeof(cpVect);
    auto* line = static_cast<cpPolyline*>(std::malloc(bytes));
    if (!line) return pieces;
    line->count = static_cast<int>(outline.size());
    line->capacity = line->count;
    std::copy(outline.begin(), outline.end(), line->verts);
    cpPolylineSet* set = cpPolylineConvexDecomposition(line, kConvexPieceTolerance);
    std::free(line);
    if (!set) return pieces;
    for (int i = 0; i < set->count; ++i) {
        const cpPolyline* piece = set->lines[i];
        std::vector<Vec2> loose;
        // Each piece is a closed loop: its last point repeats its first.
        for (int k = 0; k + 1 < piece->count; ++k)
            loose.emplace_back(static_cast<float>(piece->verts[k].x), static_cast<float>(piece->verts[k].y));
        std::vector<Vec2> convex;
        // The hull pass also drops pieces that are too thin; the offset stays zero here because
        // createConvexPieces adds it later through create.
        if (makeHull(loose.data(), static_cast<int>(loose.size()), Vec2::ZERO, convex))
            pieces.push_back(std::move(convex));
    }
    cpPolylineSetFree(set, cpTrue);
    return pieces;
}

std::vector<PhysicsShapePolygon*> PhysicsShapePolygon::createConvexPieces(const Vec2* points, int count,
                                                                          const PhysicsMaterial& material,
                                                                          const Vec2& offset) {
    std::vector<PhysicsShapePolygon*> shapes;
    for (const std::vector<Vec2>& piece : splitConvex(points, count)) {
        PhysicsShapePolygon* s = create(piece.data(), static_cast<int>(piece.size()), material, offset);
        if (!s) continue;
        shapes.push_back(s);
    }
    return shapes;
}

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material, const Vec2& offset) {
    auto* s = new (std::nothrow) PhysicsShapePolygon(Type::POLYGON);
    if (s && s->initPolygon(points, count, material, offset)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool PhysicsShapePolygon::makeHull(const Vec2* points, int count, const Vec2& offset,
                                   std::vector<Vec2>& out) {
    if (!points || count < 3 || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return false;
    std::vector<cpVect> verts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
        verts[i] = cpv(points[i].x + offset.x, points[i].y + offset.y);
    }
    std::vector<cpVect> hull(verts.size());
    // Points inside the hull or along an edge fall away: a 4 x 4 square with an extra point at (2,
    // 1) gives n = 4. Chipmunk returns the hull counter-clockwise.
    int n = cpConvexHull(count, verts.data(), hull.data(), nullptr, 0.0);
    if (n < 3) return false;
    // A sliver thinner than this is a line, and a line has no inside to collide with.
    if (!(cpAreaForPoly(n, hull.data(), 0.0) > 1e-6)) return false;
    // The output is touched only after the checks have passed, so a refused outline leaves the
    // caller's vector as it was.
    out.clear();
    for (int i = 0; i < n; ++i)
        out.emplace_back(static_cast<float>(hull[i].x), static_cast<float>(hull[i].y));
    return true;
}

bool PhysicsShapePolygon::initPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                      const Vec2& offset) {
    if (!makeHull(points, count, offset, _points)) return false;
    _offset = offset;
    std::vector<cpVect> verts = toCp(_points);
    // The raw constructor skips Chipmunk's own hull pass, so it relies on _points being convex and
    // counter-clockwise already.
    return initShape(cpPolyShapeNewRaw(nullptr, static_cast<int>(verts.size()), verts.data(), 0.0), material);
}

Vec2 PhysicsShapePolygon::getCenter() const {
    std::vector<cpVect> verts = toCp(_points);
    cpVect c = cpCentroidForPoly(static_cast<int>(verts.size()), verts.data());
    return {static_cast<float>(c.x), static_cast<float>(c.y)};
}

float PhysicsShapePolygon::computeArea() const {
    std::vector<cpVect> verts = toCp(_points);
    return static_cast<float>(cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), 0.0));
}

float PhysicsShapePolygon::computeMoment(float mass) const {
    if (!(mass > 0.0f)) return 0.0f;
    std::vector<cpVect> verts = toCp(_points);
    // No further offset is passed, since _points already include it; the moment is about the
    // body's origin.
    return static_cast<float>(
        cpMomentForPoly(mass, static_cast<int>(verts.size()), verts.data(), cpvzero, 0.0));
}

bool PhysicsShapePolygon::setPoints(const Vec2* points, int count) {
    std::vector<Vec2> hull;
    if (!makeHull(points, count, _offset, hull)) return false;
    _points = std::move(hull);
    PhysicsBody* body = getBody();
    if (_cpShape && cpShapeGetSpace(_cpShape) && body && body->_spaceWorld && body->_spaceWorld->isLocked()) {
        // Chipmunk must not see the outline change in the middle of its step.
        _pointsPending = true;
    } else {
        applyPoints();
    }
    // Area and moment come from _points, so the mass change is announced now even if the Chipmunk
    // outline has to wait.
    massChanged();
    return true;
}

void PhysicsShapePolygon::applyPoints() {
    _pointsPending = false;
    if (!_cpShape) return;
    std::vector<cpVect> verts = toCp(_points);
    cpPolyShapeSetVertsRaw(_cpShape, static_cast<int>(verts.size()), verts.data());
    // Chipmunk finds shapes through a spatial index of bounding boxes, which new vertices do not
    // update by themselves; a shape outside a space has no entry to refresh.
    if (cpSpace* space = cpShapeGetSpace(_cpShape)) cpSpaceReindexShape(space, _cpShape);
}

} // namespace vexa
