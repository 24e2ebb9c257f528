/*
 * Wraps one Chipmunk body and carries its shapes, mass, motion and placement between the scene
 * graph and a physics world. Most setters store the wanted state and call requestSync(), which
 * leaves it to the world to apply; velocities go straight to Chipmunk while the body is simulated.
 * _world is the world the body belongs to through its node's scene, and _spaceWorld the one whose
 * space holds it now, so the two can differ for a while. Removed shapes wait in _removed until
 * they can be let go.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

/** The angle of a 2D transform, radians counter-clockwise; a mirrored transform flips its x
 *  axis first, so that mirroring is not mistaken for half a turn. */
float angleOf(const Mat4& m) {
    float cx = m.m[0], cy = m.m[1];
    // A negative determinant means the transform mirrors. With x scaled by -1 the x axis is (-1,
    // 0) and would read as half a turn; flipped to (1, 0) it gives angle 0.
    float det = m.m[0] * m.m[5] - m.m[1] * m.m[4];
    if (det < 0.0f) {
        cx = -cx;
        cy = -cy;
    }
    if (cx != 0.0f || cy != 0.0f) return std::atan2(cy, cx);
    // The x axis has collapsed (scale 0), so the y axis gives the angle. A turn by a puts it at
    // (-sin a, cos a); for example (-1, 0) gives atan2(1, 0), a quarter turn.
    if (m.m[4] != 0.0f || m.m[5] != 0.0f) return std::atan2(-m.m[4], m.m[5]);
    return 0.0f;
}
} // namespace

PhysicsBody* PhysicsBody::create() {
    auto* b = new (std::nothrow) PhysicsBody();
    if (b && b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool PhysicsBody::init() {
    // Kinematic until it joins a world as a simulated body.
    _cpBody = cpBodyNewKinematic();
    if (!_cpBody) return false;
    cpBodySetUserData(_cpBody, this);
    return true;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsBody* b = create();
    // No delete on failure: create() has already autoreleased the body. A shape that could not be
    // made arrives as null, which addShape() answers with null.
    if (!b || !b->addShape(PhysicsShapeBox::create(size, material, offset))) return nullptr;
    return b;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsBody* b = create();
    if (!b || !b->addShape(PhysicsShapeCircle::create(radius, material, offset))) return nullptr;
    return b;
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    PhysicsBody* b = create();
    if (!b || !b->addShape(PhysicsShapePolygon::create(points, count, material, offset))) return nullptr;
    return b;
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float thickness) {
    PhysicsBody* body = create();
    if (!body || !body->addShape(PhysicsShapeEdgeSegment::create(a, b, material, thickness))) return nullptr;
    return body;
}

PhysicsBody::~PhysicsBody() {
    // Set first: it makes wantsSpace() false and stops requestSync() from retaining an object that
    // is already being destroyed.
    _dying = true;
    // A body leaves its world when its node is detached; only a missing retain gets here
    // with the world still holding it.
    if (_spaceWorld) _spaceWorld->forgetBody(this);
    if (_world) _world->detachBody(this);
    for (PhysicsShape* s : _shapes) {
        // The shape may outlive the body if someone else retains it, so its back pointer is
        // cleared before the release.
        s->_body = nullptr;
        s->release();
    }
    for (PhysicsShape* s : _removed) {
        s->_body = nullptr;
        s->_detaching = false;
        s->release();
    }
    _shapes.clear();
    _removed.clear();
    if (_cpBody) cpBodyFree(_cpBody);
}

// ---- shapes -------------------------------------------------------------------------------

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape) return nullptr;
    if (shape->_body == this && shape->_detaching) {
        // Taken off earlier in this step and added back before the world applied it.
        _removed.erase(std::find(_removed.begin(), _removed.end(), shape));
        // The reference taken at the first add is still held, so there is no second retain.
        shape->_detaching = false;
        _shapes.push_back(shape);
        requestSync();
        return shape;
    }
    // Refuses a shape that belongs to another body and one that is already on this body.
    if (shape->_body) return nullptr;
    shape->retain();
    shape->_body = this;
    _shapes.push_back(shape);
    requestSync();
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    if (!shape || shape->_body != this || shape->_detaching) return;
    auto it = std::find(_shapes.begin(), _shapes.end(), shape);
    if (it == _shapes.end()) return;
    _shapes.erase(it);
    // The shape answers this body until Chipmunk let it go, so that its separate callbacks
    // still find the owner.
    shape->_detaching = true;
    // The body's reference moves along with the shape and is released only when the shape is let
    // go.
    _removed.push_back(shape);
    requestSync();
}

void PhysicsBody::removeShapeByTag(int tag) {
    // Collected first because removeShape() erases from _shapes, which would break a loop running
    // over it.
    std::vector<PhysicsShape*> victims;
    for (PhysicsShape* s : _shapes)
        if (s->getTag() == tag) victims.push_back(s);
    for (PhysicsShape* s : victims)
        removeShape(s);
}

void PhysicsBody::removeAllShapes() {
    // A copy, for the same reason: each removeShape() shrinks _shapes.
    std::vector<PhysicsShape*> victims = _shapes;
    for (PhysicsShape* s : victims)
        removeShape(s);
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (PhysicsShape* s : _shapes)
        if (s->getTag() == tag) return s;
    return nullptr;
}

// ---- membership ---------------------------------------------------------------------------

void PhysicsBody::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    requestSync();
}

bool PhysicsBody::wantsSpace() const {
    // A disabled body keeps its _world and only gives up its place in the space, so enabling it
    // again needs no new attach.
    return _world && _enabled && _node && !_dying;
}

void PhysicsBody::requestSync() {
    // Keeps the body alive through the calls below, in case they drop the last other reference.
    RefPtr<PhysicsBody> keep(_dying ? nullptr : this);
    if (_spaceWorld) _spaceWorld->requestSync(this);
    // While the body changes worlds, both must hear of it: the one still holding it and the one it
    // now belongs to.
    if (_world && _world != _spaceWorld) _world->requestSync(this);
    if (!_spaceWorld) {
        // Not in a space: taken-off shapes need no world to let them go.
        std::vector<PhysicsShape*> removed;
        // Swapped out before releasing, so a release that leads back into this body cannot disturb
        // the loop.
        removed.swap(_removed);
        for (PhysicsShape* s : removed) {
            s->_body = nullptr;
            s->_detaching = false;
            s->release();
        }
    }
}

void PhysicsBody::onNodeChanged(Node* node) {
    // The node that counts the body may die once it let go of it.
    if (_countedOn) {
        _countedOn->addPhysicsBodiesBelow(-1);
        _countedOn = nullptr;
    }
    // Without a node the body cannot stay in a world. It is detached while _node still points to
    // the old node.
    if (!node && _world) _world->detachBody(this);
    _node = node;
    // The captured transform was measured from the old node and must be taken again.
    _followCaptured = false;
}

void PhysicsBody::onNodeAttachedToScene(Scene* scene) {
    PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    if (!world || world == _world) return;
    // Leaves the old world first, so the body belongs to one world at a time.
    if (_world) _world->detachBody(this);
    world->attachBody(this);
}

void PhysicsBody::onNodeDetachedFromScene(Scene* scene) {
    PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    // A scene whose world is not the body's current one changes nothing.
    if (world && world == _world) world->detachBody(this);
}

// ---- motion -------------------------------------------------------------------------------

void PhysicsBody::setDynamic(bool dynamic) {
    if (_dynamic == dynamic) return;
    _dynamic = dynamic;
    requestSync();
}

void PhysicsBody::setGravityEnable(bool enabled) {
    if (_gravity == enabled) return;
    _gravity = enabled;
    requestSync();
}

void PhysicsBody::setRotationEnable(bool enabled) {
    if (_rotation == enabled) return;
    _rotation = enabled;
    requestSync();
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    // NaN or infinity would spread through the solver to whatever the body touches, so the old
    // velocity stays.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) return;
    _velocity = velocity;
    if (_cpSimulated) cpBodySetVelocity(_cpBody, cpv(velocity.x, velocity.y));
}

Vec2 PhysicsBody::getVelocity() const {
    if (_cpSimulated) {
        cpVect v = cpBodyGetVelocity(_cpBody);
        return {static_cast<float>(v.x), static_cast<float>(v.y)};
    }
    return _velocity;
}

void PhysicsBody::setAngularVelocity(float omega) {
    if (!std::isfinite(omega)) return;
    _angularVelocity = omega;
    // With rotation off the value is only remembered; the Chipmunk body must not start to spin.
    if (_cpSimulated && _rotation) cpBodySetAngularVelocity(_cpBody, omega);
}

float PhysicsBody::getAngularVelocity() const {
    if (_cpSimulated) return static_cast<float>(cpBodyGetAngularVelocity(_cpBody));
    return _angularVelocity;
}

void PhysicsBody::resetForces() {
    cpBodySetForce(_cpBody, cpvzero);
    cpBodySetTorque(_cpBody, 0.0);
}

void PhysicsBody::setMass(float mass) {
    if (!std::isfinite(mass)) return;
    // getMass() reads a negative field as "not set" and sums the shapes instead. Clamping to 0
    // keeps a mass set by hand distinct from that: setMass(-5) stores 0, which updateMass()
    // replaces with DEFAULT_MASS.
    _mass = std::max(mass, 0.0f);
    requestSync();
}

float PhysicsBody::getMass() const {
    if (_mass >= 0.0f) return _mass;
    float m = 0.0f;
    for (const PhysicsShape* s : _shapes)
        if (!s->isSensor()) m += s->getMass();
    return m;
}

void PhysicsBody::setMoment(float moment) {
    if (!std::isfinite(moment)) return;
    _moment = std::max(moment, 0.0f);
    requestSync();
}

float PhysicsBody::getMoment() const {
    // A moment set by hand is used as it is, whatever the mass. Otherwise the non-sensor shapes'
    // moments are summed and scaled: shapes of mass 2 and moment 10 on a body whose mass was set
    // to 6 give 10 * 6 / 2 = 30.
    if (_moment >= 0.0f) return _moment;
    float shapesMass = 0.0f, moment = 0.0f;
    for (const PhysicsShape* s : _shapes) {
        if (s->isSensor()) continue;
        shapesMass += s->getMass();
        moment += s->getMoment();
    }
    // A mass set by hand spreads like the shapes' own.
    if (_mass >= 0.0f && shapesMass > 0.0f) moment *= _mass / shapesMass;
    return moment;
}

void PhysicsBody::updateMass() {
    // Chipmunk accepts a mass only for dynamic bodies, and this one is kinematic until simulated.
    if (!_cpSimulated) return;
    float m = getMass();
    // The solver divides by mass and moment, so a body without any, such as one with only sensors,
    // gets the defaults.
    cpBodySetMass(_cpBody, m > 0.0f ? m : DEFAULT_MASS);
    if (_rotation) {
        float i = getMoment();
        cpBodySetMoment(_cpBody, i > 0.0f ? i : DEFAULT_MOMENT);
    } else {
        // An infinite moment makes torques ineffective but does not stop a spin already under way,
        // hence the zero angular velocity.
        cpBodySetMoment(_cpBody, INFINITY);
        cpBodySetAngularVelocity(_cpBody, 0.0);
    }
    // The body turns about its own origin, however far its shapes are offset from it.
    cpBodySetCenterOfGravity(_cpBody, cpvzero);
}

// ---- placement ----------------------------------------------------------------------------

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || offset == _positionOffset) return;
    _positionOffset = offset;
    if (_spaceWorld) {
        // The offset changes the body's pose although the node has not moved, so the world has to
        // be told.
        _spaceWorld->_forceSync = true;
        _spaceWorld->markBodyDirty(this);
    }
}

void PhysicsBody::setRotationOffset(float degrees) {
    if (!std::isfinite(degrees) || degrees == _rotationOffset) return;
    _rotationOffset = degrees;
    if (_spaceWorld) {
        _spaceWorld->_forceSync = true;
        _spaceWorld->markBodyDirty(this);
    }
}

Vec2 PhysicsBody::getPosition() const {
    // In a space Chipmunk's position counts, converted to scene coordinates; outside one the pose
    // is worked out from the node.
    if (_spaceWorld) {
        cpVect p = cpBodyGetPosition(_cpBody);
        return _spaceWorld->toScene(p.x, p.y);
    }
    if (_node) return poseFromNode().position;
    return _positionOffset;
}

float PhysicsBody::getRotation() const {
    float angle = 0.0f;
    if (_spaceWorld)
        angle = static_cast<float>(cpBodyGetAngle(_cpBody));
    else if (_node)
        angle = poseFromNode().angle;
    // Radians counter-clockwise become degrees clockwise. With an unturned node and a rotation
    // offset of 30, poseFromNode() gives -30 degrees in radians, and this returns 30.
    return -angle / kDegToRad;
}

void PhysicsBody::setFollowAncestor(Node* ancestor) {
    _followAncestor = ancestor;
    // Drops the transform measured against the previous ancestor; captureFollow() does nothing
    // while one is held.
    _followCaptured = false;
    if (_world) captureFollow();
    if (_spaceWorld) {
        _spaceWorld->_forceSync = true;
        _spaceWorld->markBodyDirty(this);
    }
}

void PhysicsBody::captureFollow() {
    if (!_followAncestor || !_node || _followCaptured) return;
    // The product of the local transforms between node and ancestor: no inverse, no drift.
    Mat4 rel = _node->getNodeToParentTransform();
    for (Node* p = _node->getParent(); p; p = p->getParent()) {
        if (p == _followAncestor) {
            _followLocal = rel;
            _followCaptured = true;
            return;
        }
        // The ancestor test comes before this product, so the ancestor's own transform stays out.
        // For a node N under A under the followed F, the result is A * N. If the ancestor is not
        // found above the node, nothing is captured.
        rel = p->getNodeToParentTransform() * rel;
    }
}

Mat4 PhysicsBody::followedNodeToWorld() const {
    // Only the ancestor's movement is followed: _followLocal stays as captured even if nodes in
    // between move later. Without a capture, or once the ancestor is no longer above the node, the
    // node's own transform is used.
    if (_followAncestor && _followCaptured) {
        // Compare pointers only: the ancestor is dereferenced once it is known to be one.
        for (Node* p = _node->getParent(); p; p = p->getParent())
            if (p == _followAncestor) return _followAncestor->getNodeToWorldTransform() * _followLocal;
    }
    return _node->getNodeToWorldTransform();
}

PhysicsBody::Pose PhysicsBody::poseFromNode() const {
    Mat4 w = followedNodeToWorld();
    // The body's origin sits on the node's anchor point, shifted by the offset in world axes, so
    // the offset does not turn with the node.
    Vec2 anchor = w.transformPoint(_node->getAnchorPointInPoints());
    return {anchor + _positionOffset, angleOf(w) - _rotationOffset * kDegToRad};
}

// ---- filtering ----------------------------------------------------------------------------

void PhysicsBody::setCategoryBitmask(unsigned int bits) {
    // Overwrites whatever mask each current shape had of its own. addShape() does not pass the
    // body's value on to shapes added afterwards; the same holds for the other masks and the
    // group.
    _category = bits;
    for (PhysicsShape* s : _shapes)
        s->setCategoryBitmask(bits);
}

void PhysicsBody::setCollisionBitmask(unsigned int bits) {
    _collision = bits;
    for (PhysicsShape* s : _shapes)
        s->setCollisionBitmask(bits);
}

void PhysicsBody::setContactTestBitmask(unsigned int bits) {
    _contactTest = bits;
    for (PhysicsShape* s : _shapes)
        s->setContactTestBitmask(bits);
}

void PhysicsBody::setGroup(int group) {
    _group = group;
    for (PhysicsShape* s : _shapes)
        s->setGroup(group);
}

} // namespace vexa
