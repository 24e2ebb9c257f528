// PhysicsWorld: bodies joining and leaving, the deferred changes, and the sync with the nodes.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace vexa {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

bool finitePose(const Vec2& p, float angle) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle);
}

/** The parent's world angle and whether it mirrors (see PhysicsBody's angle rule). */
void parentAngle(const Node* parent, float* angle, bool* mirrored) {
    *angle = 0.0f;
    *mirrored = false;
    if (!parent) return;
    Mat4 m = parent->getNodeToWorldTransform();
    float det = m.m[0] * m.m[5] - m.m[1] * m.m[4];
    float cx = m.m[0], cy = m.m[1];
    if (det < 0.0f) {
        *mirrored = true;
        cx = -cx;
        cy = -cy;
    }
    if (cx != 0.0f || cy != 0.0f)
        *angle = std::atan2(cy, cx);
    else if (m.m[4] != 0.0f || m.m[5] != 0.0f)
        *angle = std::atan2(-m.m[4], m.m[5]);
}

template <class T>
void swapRemove(std::vector<T*>& v, T* item, std::size_t T::*index) {
    std::size_t i = item->*index;
    if (i >= v.size() || v[i] != item) return;
    v[i] = v.back();
    v[i]->*index = i;
    v.pop_back();
}
} // namespace

// ---- membership ---------------------------------------------------------------------------

void PhysicsWorld::attachBody(PhysicsBody* body) {
    if (_destroying) return;
    body->_world = this;
    body->_attachedIndex = _attached.size();
    _attached.push_back(body);
    body->captureFollow();
    requestSync(body);
}

void PhysicsWorld::detachBody(PhysicsBody* body) {
    if (body->_world != this) return;
    swapRemove(_attached, body, &PhysicsBody::_attachedIndex);
    body->_world = nullptr;
    requestSync(body);
}

bool PhysicsWorld::isLive(const PhysicsShape* shape) const {
    const PhysicsBody* b = shape->_body;
    return b && !shape->_detaching && b->_world == this && b->_spaceWorld == this && b->wantsSpace();
}

// ---- deferred changes ---------------------------------------------------------------------

void PhysicsWorld::requestSync(PhysicsBody* body) {
    if (_destroying || body->_dying) return;
    if (std::find(_queue.begin(), _queue.end(), body) == _queue.end()) {
        body->retain();
        _queue.push_back(body);
    }
    if (_lock == 0 && !_flushing) flush();
}

void PhysicsWorld::flush() {
    if (_flushing || _destroying) return;
    _flushing = true;
    // Each pass may call back (separate) and so queue more; the retains of a pass are let go
    // only once nothing of it runs any more.
    while (!_queue.empty() || !_keepAlive.empty() || (!_orphans.empty() && !cpSpaceIsLocked(_space))) {
        std::vector<PhysicsBody*> batch;
        batch.swap(_queue);
        ++_lock;
        for (PhysicsBody* b : batch)
            syncBody(b);
        --_lock;
        freeOrphans();
        for (PhysicsBody* b : batch)
            b->release();
        std::vector<RefPtr<Ref>> keep;
        keep.swap(_keepAlive);
        keep.clear();
    }
    _flushing = false;
}

void PhysicsWorld::syncBody(PhysicsBody* b) {
    if (!_space) return;
    if (b->_spaceWorld == this) {
        if (!b->wantsSpace() || b->_world != this) {
            removeFromSpace(b);
            // Moved to another scene's world: that world could not take it while we held it.
            if (b->_world && b->_world != this) b->_world->requestSync(b);
            return;
        }
        // Shapes taken off: their contacts separate while they still answer their body.
        while (!b->_removed.empty()) {
            PhysicsShape* s = b->_removed.front();
            b->_removed.erase(b->_removed.begin());
            removeShapeFromSpace(s);
            s->_body = nullptr;
            s->_detaching = false;
            s->release();
        }
        if (b->_cpStatic == b->_dynamic) {
            // Chipmunk keeps a contact between two static bodies for ever; a body that becomes
            // or stops being static leaves with its shapes and comes back.
            std::vector<PhysicsShape*> shapes = b->_shapes;
            for (PhysicsShape* s : shapes)
                removeShapeFromSpace(s);
        }
        applyBodyType(b);
        bool added = false;
        std::vector<PhysicsShape*> shapes = b->_shapes;
        for (PhysicsShape* s : shapes) {
            if (!s->_cpShape) continue;
            if (s->getType() == PhysicsShape::Type::POLYGON || s->getType() == PhysicsShape::Type::BOX) {
                auto* poly = static_cast<PhysicsShapePolygon*>(s);
                if (poly->_pointsPending) poly->applyPoints();
            }
            if (!cpShapeGetSpace(s->_cpShape)) {
                cpShapeSetBody(s->_cpShape, b->_cpBody);
                cpSpaceAddShape(_space, s->_cpShape);
                added = true;
            }
        }
        if (added) {
            cpSpaceReindexShapesForBody(_space, b->_cpBody);
            _forceSync = true;
        }
        return;
    }
    if (b->_spaceWorld == nullptr && b->wantsSpace() && b->_world == this) {
        addToSpace(b);
        return;
    }
    if (b->_spaceWorld == nullptr) {
        // Not in any space: shapes taken off need no separation.
        std::vector<PhysicsShape*> removed;
        removed.swap(b->_removed);
        for (PhysicsShape* s : removed) {
            s->_body = nullptr;
            s->_detaching = false;
            s->release();
        }
    }
}

void PhysicsWorld::applyBodyType(PhysicsBody* b) {
    // Static bodies are Chipmunk's static ones; a dynamic body with gravity off follows its
    // node as a kinematic one; only a dynamic body with gravity on is simulated.
    bool wantStatic = !b->_dynamic;
    bool wantSimulated = b->isSimulated();
    if (wantStatic != b->_cpStatic || wantSimulated != b->_cpSimulated) {
        if (b->_cpSimulated) {
            // The velocity is kept as a value while the body does not simulate.
            cpVect v = cpBodyGetVelocity(b->_cpBody);
            b->_velocity = Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
            b->_angularVelocity = static_cast<float>(cpBodyGetAngularVelocity(b->_cpBody));
        }
        cpBodySetType(b->_cpBody, wantStatic      ? CP_BODY_TYPE_STATIC
                                  : wantSimulated ? CP_BODY_TYPE_DYNAMIC
                                                  : CP_BODY_TYPE_KINEMATIC);
        b->_cpStatic = wantStatic;
        b->_cpSimulated = wantSimulated;
        b->_followMoving = false; // Chipmunk cleared the velocity of a static or kinematic body
        _framesDirty = true;
        if (wantSimulated) {
            b->updateMass();
            cpBodySetVelocity(b->_cpBody, cpv(b->_velocity.x, b->_velocity.y));
            cpBodySetAngularVelocity(b->_cpBody, b->_rotation ? b->_angularVelocity : 0.0f);
        }
        _forceSync = true;
    }
    b->updateMass();
}

void PhysicsWorld::addToSpace(PhysicsBody* b) {
    applyBodyType(b);
    PhysicsBody::Pose pose = b->poseFromNode();
    if (!finitePose(pose.position, pose.angle)) pose = {Vec2::ZERO, 0.0f};
    cpBodySetPosition(b->_cpBody, cpv(pose.position.x - _originX, pose.position.y - _originY));
    cpBodySetAngle(b->_cpBody, pose.angle);
    if (!b->_cpSimulated) {
        cpBodySetVelocity(b->_cpBody, cpvzero);
        cpBodySetAngularVelocity(b->_cpBody, 0.0);
        b->_followMoving = false;
    }
    b->_lastPose = pose;
    cpSpaceAddBody(_space, b->_cpBody);
    b->_spaceWorld = this;
    b->_spaceIndex = _inSpace.size();
    _inSpace.push_back(b);
    std::vector<PhysicsShape*> removed;
    removed.swap(b->_removed);
    for (PhysicsShape* s : removed) {
        s->_body = nullptr;
        s->_detaching = false;
        s->release();
    }
    for (PhysicsShape* s : b->_shapes) {
        if (!s->_cpShape) continue;
        if (s->getType() == PhysicsShape::Type::POLYGON || s->getType() == PhysicsShape::Type::BOX) {
            auto* poly = static_cast<PhysicsShapePolygon*>(s);
            if (poly->_pointsPending) poly->applyPoints();
        }
        cpShapeSetBody(s->_cpShape, b->_cpBody);
        cpSpaceAddShape(_space, s->_cpShape);
    }
    cpSpaceReindexShapesForBody(_space, b->_cpBody);
    _forceSync = true;
    _framesDirty = true;
}

void PhysicsWorld::removeShapeFromSpace(PhysicsShape* s) {
    if (s->_cpShape && cpShapeGetSpace(s->_cpShape) == _space) cpSpaceRemoveShape(_space, s->_cpShape);
}

void PhysicsWorld::removeFromSpace(PhysicsBody* b) {
    RefPtr<PhysicsBody> keep(b);
    // Separate callbacks run from here; what they ask waits in the queue.
    std::vector<PhysicsShape*> shapes = b->_shapes;
    for (PhysicsShape* s : shapes)
        removeShapeFromSpace(s);
    while (!b->_removed.empty()) {
        PhysicsShape* s = b->_removed.front();
        b->_removed.erase(b->_removed.begin());
        removeShapeFromSpace(s);
        s->_body = nullptr;
        s->_detaching = false;
        s->release();
    }
    // A callback may have put shapes back meanwhile; they leave too.
    for (PhysicsShape* s : b->_shapes)
        removeShapeFromSpace(s);
    if (b->_cpSimulated) {
        cpVect v = cpBodyGetVelocity(b->_cpBody);
        b->_velocity = Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
        b->_angularVelocity = static_cast<float>(cpBodyGetAngularVelocity(b->_cpBody));
    }
    if (cpBodyGetSpace(b->_cpBody) == _space) cpSpaceRemoveBody(_space, b->_cpBody);
    b->_spaceWorld = nullptr;
    swapRemove(_inSpace, b, &PhysicsBody::_spaceIndex);
    _framesDirty = true;
}

// ---- objects that die while Chipmunk holds them -------------------------------------------

void PhysicsWorld::forgetBody(PhysicsBody* b) {
    for (PhysicsShape* s : b->_shapes)
        neutralizeRecords(s);
    for (PhysicsShape* s : b->_removed)
        neutralizeRecords(s);
    swapRemove(_inSpace, b, &PhysicsBody::_spaceIndex);
    b->_spaceWorld = nullptr;
    if (_lock == 0 && !cpSpaceIsLocked(_space)) {
        for (PhysicsShape* s : b->_shapes)
            removeShapeFromSpace(s);
        for (PhysicsShape* s : b->_removed)
            removeShapeFromSpace(s);
        if (cpBodyGetSpace(b->_cpBody) == _space) cpSpaceRemoveBody(_space, b->_cpBody);
        return;
    }
    // Chipmunk is in the middle of something: hand it the objects to drop after it.
    Orphan o{b->_cpBody, {}};
    cpBodySetUserData(b->_cpBody, nullptr);
    auto adopt = [&o](PhysicsShape* s) {
        if (!s->_cpShape || !cpShapeGetSpace(s->_cpShape)) return;
        cpShapeSetUserData(s->_cpShape, nullptr);
        o.shapes.push_back(s->_cpShape);
        s->_cpShape = nullptr;
    };
    for (PhysicsShape* s : b->_shapes)
        adopt(s);
    for (PhysicsShape* s : b->_removed)
        adopt(s);
    b->_cpBody = nullptr;
    _orphans.push_back(std::move(o));
}

void PhysicsWorld::forgetShape(PhysicsShape* s) {
    neutralizeRecords(s);
    if (PhysicsBody* b = s->_body) {
        b->_shapes.erase(std::remove(b->_shapes.begin(), b->_shapes.end(), s), b->_shapes.end());
        b->_removed.erase(std::remove(b->_removed.begin(), b->_removed.end(), s), b->_removed.end());
        s->_body = nullptr;
    }
    cpShape* shape = s->_cpShape;
    s->_cpShape = nullptr;
    cpShapeSetUserData(shape, nullptr);
    if (_lock == 0 && !cpSpaceIsLocked(_space)) {
        cpSpaceRemoveShape(_space, shape);
        cpShapeFree(shape);
        return;
    }
    _orphans.push_back(Orphan{nullptr, {shape}});
}

void PhysicsWorld::freeOrphans() {
    if (_orphans.empty() || !_space || cpSpaceIsLocked(_space)) return;
    std::vector<Orphan> orphans;
    orphans.swap(_orphans);
    for (Orphan& o : orphans) {
        for (cpShape* s : o.shapes) {
            if (cpShapeGetSpace(s)) cpSpaceRemoveShape(_space, s);
            cpShapeFree(s);
        }
        if (o.body) {
            if (cpBodyGetSpace(o.body)) cpSpaceRemoveBody(_space, o.body);
            cpBodyFree(o.body);
        }
    }
}

// ---- sync with the nodes ------------------------------------------------------------------

void PhysicsWorld::assignFrames() {
    _framesDirty = false;
    _framesRevision = Node::treeRevision();
    // Every node above a simulated body; only looked up, never walked, so the order of the set
    // cannot reach the results.
    std::unordered_set<const Node*> aboveSimulated;
    for (PhysicsBody* b : _inSpace) {
        if (!b->_cpSimulated || !b->wantsSpace() || b->_world != this) continue;
        for (const Node* p = b->_node->getParent(); p; p = p->getParent())
            if (!aboveSimulated.insert(p).second) break; // its ancestors are in already
    }
    for (PhysicsBody* b : _inSpace) {
        Node* frame = nullptr;
        if (b->_cpStatic && b->wantsSpace() && b->_world == this && !aboveSimulated.empty())
            for (Node* p = b->_node; p; p = p->getParent())
                if (aboveSimulated.count(p)) {
                    frame = p;
                    break;
                }
        if (frame != b->_frameNode) {
            b->_frameNode = frame;
            b->_frameKnown = false;
        }
    }
}

void PhysicsWorld::syncBeforeStep(float dt) {
    unsigned long long revision = Node::transformRevision();
    // Nothing moved since the last sync and nothing still carries a velocity of it: every body
    // is where its node says.
    if (!_forceSync && !_followersMoving && revision == _syncedRevision) return;
    _forceSync = false;
    _followersMoving = false;
    _syncedRevision = revision;
    // Frame nodes are dereferenced below: find them again once the scene graph changed (a
    // node dies only after it left its parent).
    if (_framesDirty || Node::treeRevision() != _framesRevision) assignFrames();
    const double tolerance = 1e-3;      // design units; below what any node move means
    const double angleTolerance = 1e-6; // radians
    const double maxTurn = 0.5;         // radians per step counted as turning, not a jump

    // Where the nodes put the bodies, and the translation most followers share (a vote).
    double candX = 0.0, candY = 0.0;
    int votes = 0, voters = 0;
    auto near = [tolerance](double ax, double ay, double bx, double by) {
        return std::fabs(ax - bx) <= tolerance && std::fabs(ay - by) <= tolerance;
    };
    for (PhysicsBody* b : _inSpace) {
        b->_syncValid = false;
        if (!b->wantsSpace() || b->_world != this) continue;
        PhysicsBody::Pose pose = b->poseFromNode();
        if (!finitePose(pose.position, pose.angle)) continue;
        b->_syncPose = pose;
        b->_syncValid = true;
        if (b->_cpSimulated) continue;
        if (std::fabs(pose.angle - cpBodyGetAngle(b->_cpBody)) > angleTolerance) continue;
        cpVect c = cpBodyGetPosition(b->_cpBody);
        double dx = pose.position.x - (c.x + _originX), dy = pose.position.y - (c.y + _originY);
        ++voters;
        if (votes == 0) {
            candX = dx;
            candY = dy;
            votes = 1;
        } else if (near(dx, dy, candX, candY)) {
            ++votes;
        } else {
            --votes;
        }
    }
    double shiftX = 0.0, shiftY = 0.0;
    if (votes > 0 && !near(candX, candY, 0.0, 0.0)) {
        int agree = 0;
        for (PhysicsBody* b : _inSpace) {
            if (!b->_syncValid || b->_cpSimulated) continue;
            cpVect c = cpBodyGetPosition(b->_cpBody);
            if (near(b->_syncPose.position.x - (c.x + _originX), b->_syncPose.position.y - (c.y + _originY),
                     candX, candY))
                ++agree;
        }
        if (agree * 2 > voters) {
            shiftX = candX;
            shiftY = candY;
            _originX += shiftX;
            _originY += shiftY;
        }
    }

    for (PhysicsBody* b : _inSpace) {
        if (!b->_syncValid) {
            b->_frameKnown = false;
            continue;
        }
        const PhysicsBody::Pose& pose = b->_syncPose;
        double px = pose.position.x - _originX, py = pose.position.y - _originY;
        if (b->_cpSimulated) {
            // A simulated body keeps its own motion unless code or an action moved the node;
            // a move of the whole world is the origin's.
            bool shiftedOnly = pose.angle == b->_lastPose.angle &&
                               near(pose.position.x, pose.position.y, b->_lastPose.position.x + shiftX,
                                    b->_lastPose.position.y + shiftY);
            if (!shiftedOnly) {
                cpBodySetPosition(b->_cpBody, cpv(px, py));
                cpBodySetAngle(b->_cpBody, pose.angle);
            }
            b->_lastPose = pose;
            continue;
        }
        cpVect c = cpBodyGetPosition(b->_cpBody);
        double ca = cpBodyGetAngle(b->_cpBody);
        double dx = px - c.x, dy = py - c.y, da = pose.angle - ca;
        b->_lastPose = pose;
        // The move that counts as the platform's own motion is the one relative to the frame
        // its riders move in: they are put there by that frame's move themselves, so handing it
        // over as velocity too would slide them along twice. Without a known frame the move
        // relative to the origin counts (right for the common case, the scrolling root).
        double rx = dx, ry = dy;
        if (b->_cpStatic) {
            bool known = false;
            Vec2 origin;
            if (Node* frame = b->_frameNode) {
                Mat4 m = frame->getNodeToWorldTransform();
                origin = Vec2(m.m[12], m.m[13]);
                known = std::isfinite(origin.x) && std::isfinite(origin.y);
            }
            if (known && b->_frameKnown) {
                // dx + shift is the move in the scene; the frame's own move comes off.
                rx = dx + shiftX - (static_cast<double>(origin.x) - b->_frameOrigin.x);
                ry = dy + shiftY - (static_cast<double>(origin.y) - b->_frameOrigin.y);
            }
            b->_frameOrigin = origin;
            b->_frameKnown = known;
        }
        if (near(px, py, c.x, c.y) && std::fabs(da) <= angleTolerance) {
            if (b->_followMoving) {
                cpBodySetVelocity(b->_cpBody, cpvzero);
                cpBodySetAngularVelocity(b->_cpBody, 0.0);
                b->_followMoving = false;
            }
            continue;
        }
        // A static body meets simulated bodies with the velocity of its move, so that a moving
        // platform carries its riders. A dynamic body with gravity off (an actor moved by its
        // node) is only put there: its speed is not handed over to what it touches.
        bool motion =
            b->_cpStatic &&
            rx * rx + ry * ry <= double(PhysicsBody::MAX_FOLLOW_STEP) * PhysicsBody::MAX_FOLLOW_STEP &&
            std::fabs(da) <= maxTurn && (!near(rx, ry, 0.0, 0.0) || std::fabs(da) > angleTolerance);
        cpBodySetPosition(b->_cpBody, cpv(px, py));
        cpBodySetAngle(b->_cpBody, pose.angle);
        if (b->_cpStatic) cpSpaceReindexShapesForBody(_space, b->_cpBody);
        if (motion || b->_followMoving) {
            cpBodySetVelocity(b->_cpBody, motion ? cpv(rx / dt, ry / dt) : cpvzero);
            cpBodySetAngularVelocity(b->_cpBody, motion ? da / dt : 0.0);
        }
        b->_followMoving = motion;
        if (motion) _followersMoving = true;
    }
}

void PhysicsWorld::writeBackAfterStep() {
    unsigned long long before = Node::transformRevision();
    for (PhysicsBody* b : _inSpace) {
        if (!b->_cpSimulated || !b->isSimulated() || !b->wantsSpace() || b->_world != this) continue;
        // A pinned body follows its ancestor only; it has no node position to write.
        if (b->_followAncestor && b->_followCaptured) continue;
        Node* node = b->_node;
        cpVect p = cpBodyGetPosition(b->_cpBody);
        Vec2 bodyPos = toScene(p.x, p.y);
        float bodyAngle = static_cast<float>(cpBodyGetAngle(b->_cpBody));
        if (!finitePose(bodyPos, bodyAngle)) continue;
        bool moved = bodyPos != b->_lastPose.position;
        bool turned = b->_rotation && bodyAngle != b->_lastPose.angle;
        if (!moved && !turned) continue;
        Node* parent = node->getParent();
        if (moved) {
            Vec2 anchorWorld = bodyPos - b->_positionOffset;
            Vec2 local = parent ? parent->convertToNodeSpace(anchorWorld) : anchorWorld;
            if (node->isIgnoreAnchorPointForPosition()) local -= node->getAnchorPointInPoints();
            node->setPosition(local);
        }
        if (turned) {
            float nodeAngle = bodyAngle + b->_rotationOffset * kDegToRad;
            float pa = 0.0f;
            bool mirrored = false;
            parentAngle(parent, &pa, &mirrored);
            float local = mirrored ? pa - nodeAngle : nodeAngle - pa;
            node->setRotation(-local / kDegToRad);
        }
        b->_lastPose = b->poseFromNode();
    }
    // Only the write-backs moved nodes since the sync: they are in line already.
    if (before == _syncedRevision) _syncedRevision = Node::transformRevision();
}

} // namespace vexa
