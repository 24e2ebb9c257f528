// PhysicsWorld: bodies joining and leaving, the deferred changes, and what the sync keeps per body.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
bool finitePose(const Vec2& p, float angle) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle);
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

// ---- what the incremental sync keeps per body ---------------------------------------------

void PhysicsWorld::noteBodyChanged(PhysicsBody* b) {
    // The node counts: every node above a body in the space knows it, so that its moves are
    // reported and the sync can find the bodies below it.
    Node* counted = b->_spaceWorld == this ? b->_node : nullptr;
    if (b->_countedOn != counted) {
        if (b->_countedOn) b->_countedOn->addPhysicsBodiesBelow(-1);
        if (counted) counted->addPhysicsBodiesBelow(1);
        b->_countedOn = counted;
    }
    if (b->_spaceWorld == this && b->wantsSpace() && b->_world == this) {
        noteBodyWatch(b);
        markBodyDirty(b);
    } else {
        dropFromLists(b);
    }
}

void PhysicsWorld::noteBodyWatch(PhysicsBody* b) {
    // Simulated bodies move by themselves and pinned ones ignore the nodes in between: both are
    // looked at before every step that follows a move.
    const bool watch = b->_cpSimulated || (b->_followAncestor && b->_followCaptured);
    if (watch && b->_watchedIndex == PhysicsBody::NOT_WATCHED) {
        b->_watchedIndex = _watched.size();
        _watched.push_back(b);
    } else if (!watch && b->_watchedIndex != PhysicsBody::NOT_WATCHED) {
        swapRemove(_watched, b, &PhysicsBody::_watchedIndex);
        b->_watchedIndex = PhysicsBody::NOT_WATCHED;
    }
}

void PhysicsWorld::markBodyDirty(PhysicsBody* b) {
    if (b->_dirtyQueued) return;
    b->_dirtyQueued = true;
    _dirty.push_back(b);
}

void PhysicsWorld::dropFromLists(PhysicsBody* b) {
    if (b->_dirtyQueued) {
        b->_dirtyQueued = false;
        auto it = std::find(_dirty.begin(), _dirty.end(), b);
        if (it != _dirty.end()) {
            *it = _dirty.back();
            _dirty.pop_back();
        }
    }
    if (b->_watchedIndex != PhysicsBody::NOT_WATCHED) {
        swapRemove(_watched, b, &PhysicsBody::_watchedIndex);
        b->_watchedIndex = PhysicsBody::NOT_WATCHED;
    }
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
        noteBodyChanged(b);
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
    noteBodyChanged(b);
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
    noteBodyChanged(b);
}

// ---- objects that die while Chipmunk holds them -------------------------------------------

void PhysicsWorld::forgetBody(PhysicsBody* b) {
    for (PhysicsShape* s : b->_shapes)
        neutralizeRecords(s);
    for (PhysicsShape* s : b->_removed)
        neutralizeRecords(s);
    swapRemove(_inSpace, b, &PhysicsBody::_spaceIndex);
    b->_spaceWorld = nullptr;
    noteBodyChanged(b);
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

} // namespace vexa
