#include "engine/action/PositionTrack.h"

#include "engine/scene/Node.h"

namespace vexa {

void PositionTrack::begin(Node* node, bool withZ) {
    _withZ = withZ;
    _origin = node ? node->getPosition3D() : Vec3();
    _previous = _origin;
    _lastPath = _origin;
    _drift = Vec3();
}

namespace {

// One axis: collect what others changed since our last write; write only when our own path
// moved on this axis, so an action that does not move an axis (a depth-only move) never
// rewrites it and cannot round away another writer's exact value.
bool axis(float current, float path, float& lastPath, float& drift, float& previous, float& out) {
    drift += current - previous;
    const bool moved = path != lastPath;
    lastPath = path;
    out = moved ? path + drift : current;
    previous = out;
    return moved;
}

} // namespace

void PositionTrack::apply(Node* node, const Vec3& pathPosition) {
    if (!node) return;
    // Alone on the node the drift stays exactly 0, so the path's end point is hit exactly.
    const Vec2 current = node->getPosition();
    Vec2 p;
    const bool mx = axis(current.x, pathPosition.x, _lastPath.x, _drift.x, _previous.x, p.x);
    const bool my = axis(current.y, pathPosition.y, _lastPath.y, _drift.y, _previous.y, p.y);
    if (mx || my) node->setPosition(p);
    if (_withZ) {
        float z;
        if (axis(node->getPositionZ(), pathPosition.z, _lastPath.z, _drift.z, _previous.z, z))
            node->setPositionZ(z);
    }
}

} // namespace vexa
