/*
 * Keeps a shape's material, filter bits and sensor flag beside the Chipmunk shape it owns. Setup
 * has two stages: the constructor takes a serial, then initShape adopts the cpShape. Surface
 * values reach Chipmunk at once, while a change of density or sensor state asks the body for a
 * sync.
 */
#include "engine/physics/PhysicsShape.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>

namespace vexa {

namespace {
// Grows with each shape made, so a lower serial means an earlier shape.
unsigned long long s_nextShapeSerial = 1;
} // namespace

PhysicsShape::PhysicsShape(Type type) : _type(type), _serial(s_nextShapeSerial++) {}

PhysicsShape::~PhysicsShape() {
    if (!_cpShape) return;
    cpSpace* space = cpShapeGetSpace(_cpShape);
    if (space) {
        // Only a missing retain gets here: the world still holds the shape.
        if (auto* world = static_cast<PhysicsWorld*>(cpSpaceGetUserData(space))) {
            // The space still refers to the cpShape, so it must not be freed here.
            world->forgetShape(this);
            return;
        }
    }
    cpShapeFree(_cpShape);
}

bool PhysicsShape::initShape(cpShape* shape, const PhysicsMaterial& material) {
    if (!shape) return false;
    _cpShape = shape;
    cpShapeSetUserData(shape, this);
    // Needs _cpShape set first, or restitution and friction would not reach Chipmunk.
    setMaterial(material);
    return true;
}

void PhysicsShape::massChanged() {
    if (_body) _body->requestSync();
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    // Compared before the assignment below, which would hide the difference.
    bool densityChanged = material.density != _material.density;
    _material = material;
    if (_cpShape) {
        cpShapeSetElasticity(_cpShape, material.restitution);
        cpShapeSetFriction(_cpShape, material.friction);
    }
    if (densityChanged) massChanged();
}

void PhysicsShape::setDensity(float density) {
    PhysicsMaterial m = _material;
    m.density = density;
    setMaterial(m);
}

void PhysicsShape::setRestitution(float restitution) {
    PhysicsMaterial m = _material;
    m.restitution = restitution;
    setMaterial(m);
}

void PhysicsShape::setFriction(float friction) {
    PhysicsMaterial m = _material;
    m.friction = friction;
    setMaterial(m);
}

float PhysicsShape::getArea() const {
    return computeArea();
}

float PhysicsShape::getMass() const {
    // Density 2 over an area of 50 gives mass 100, sensor or not.
    return _material.density * computeArea();
}

float PhysicsShape::getMoment() const {
    return computeMoment(getMass());
}

void PhysicsShape::setCategoryBitmask(unsigned int bits) {
    _category = bits;
}

void PhysicsShape::setCollisionBitmask(unsigned int bits) {
    _collision = bits;
}

void PhysicsShape::setContactTestBitmask(unsigned int bits) {
    _contactTest = bits;
}

void PhysicsShape::setSensor(bool sensor) {
    if (_sensor == sensor) return;
    _sensor = sensor;
    if (_cpShape) cpShapeSetSensor(_cpShape, sensor ? cpTrue : cpFalse);
    // Only solid shapes count toward the body's mass, so this switch changes the sum.
    massChanged();
}

} // namespace vexa
