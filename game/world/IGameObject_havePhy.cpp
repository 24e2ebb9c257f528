/*
 * Ties a world object to its physics body through one retained reference and a user data pointer,
 * both set by initPhy and taken back by the destructor or the next initPhy.
 */
#include "game/world/IGameObject_havePhy.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"

IGameObject_havePhy::~IGameObject_havePhy() {
    // The body may outlive the object (its node is shared with the layout tree).
    if (_phyBody && _phyOwner && _phyBody->getUserData() == _phyOwner) _phyBody->setUserData(nullptr);
    if (_phyBody) _phyBody->release();
}

void IGameObject_havePhy::setPhyEnable(bool b) {
    if (_phyBody) _phyBody->setEnabled(b);
}

void IGameObject_havePhy::initPhy(vexa::Node* node, vexa::PhysicsBody* body, int) {
    // Retained before the old body is released, so passing the same body again cannot destroy it
    // in between.
    if (body) body->retain();
    if (_phyBody) {
        if (_phyOwner && _phyBody->getUserData() == _phyOwner) _phyBody->setUserData(nullptr);
        _phyBody->release();
    }
    _phyBody = body;
    if (!body) return;
    if (node) node->setPhysicsBody(body);
    // Every class with a body is also a reference-counted world object.
    _phyOwner = dynamic_cast<vexa::Ref*>(this);
    if (_phyOwner) body->setUserData(_phyOwner);
}

bool IGameObject_havePhy::onPhyContactBegin(vexa::PhysicsContact&) {
    return true;
}

bool IGameObject_havePhy::onPhyContactPreSolve(vexa::PhysicsContact&, vexa::PhysicsContactPreSolve&) {
    return true;
}

void IGameObject_havePhy::onPhyContactPostSolve(vexa::PhysicsContact&, const vexa::PhysicsContactPostSolve&) {
}

void IGameObject_havePhy::onPhyContactSeperate(vexa::PhysicsContact&) {}

bool IGameObject_havePhy::isPhyEnable() const {
    return _phyBody && _phyBody->isEnabled();
}
