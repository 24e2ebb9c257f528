#include "engine/physics/PhysicsShapePolygon.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <cmath>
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
} // namespace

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
    int n = cpConvexHull(count, verts.data(), hull.data(), nullptr, 0.0);
    if (n < 3) return false;
    // A sliver thinner than this is a line, and a line has no inside to collide with.
    if (!(cpAreaForPoly(n, hull.data(), 0.0) > 1e-6)) return false;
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
    massChanged();
    return true;
}

void PhysicsShapePolygon::applyPoints() {
    _pointsPending = false;
    if (!_cpShape) return;
    std::vector<cpVect> verts = toCp(_points);
    cpPolyShapeSetVertsRaw(_cpShape, static_cast<int>(verts.size()), verts.data());
    if (cpSpace* space = cpShapeGetSpace(_cpShape)) cpSpaceReindexShape(space, _cpShape);
}

} // namespace vexa
