// CGameWorld: the physics contact listener and the dispatch of its four callbacks to the two
// world objects involved (the objects in the user data of the shapes' bodies).

#include "game/world/CGameWorld.h"

#include "game/world/IGameObject_havePhy.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"

namespace {

// Gives null when the shape, its body or its user data is missing, or when the user data is of
// another type; the dispatchers below then skip that side.
IGameObject_havePhy* objectOf(vexa::PhysicsShape* shape) {
    vexa::PhysicsBody* body = shape ? shape->getBody() : nullptr;
    return body ? dynamic_cast<IGameObject_havePhy*>(body->getUserData()) : nullptr;
}

} // namespace

bool CGameWorld::initPhyLse() {
    vexa::Director* director = vexa::Director::getInstance();
    vexa::EventDispatcher* d = director ? director->getEventDispatcher() : nullptr;
    if (!d || !_rootNode) return false;
    // A repeated call replaces the listener; with the old one still registered, each contact would
    // be dispatched twice. It goes before the new one is made, so if create fails no listener is
    // left.
    if (_phyContactListener) {
        d->removeEventListener(_phyContactListener);
        safeRelease(_phyContactListener);
    }
    vexa::EventListenerPhysicsContact* l = vexa::EventListenerPhysicsContact::create();
    if (!l) return false;
    l->onContactBegin = [](vexa::PhysicsContact& c) { return dispatchPhyContactBegin(c); };
    l->onContactPreSolve = [](vexa::PhysicsContact& c, vexa::PhysicsContactPreSolve& s) {
        return dispatchPhyContactPreSolve(c, s);
    };
    l->onContactPostSolve = [](vexa::PhysicsContact& c, const vexa::PhysicsContactPostSolve& s) {
        dispatchPhyContactPostSolve(c, s);
    };
    l->onContactSeparate = [](vexa::PhysicsContact& c) { dispatchPhyContactSeperate(c); };
    // The world's own reference, given back by the safeRelease above on a repeated call.
    l->retain();
    _phyContactListener = l;
    // The registration is tied to the root node, so a world without one fails at the top.
    d->addEventListenerWithSceneGraphPriority(l, _rootNode);
    return true;
}

// Shape A's object answers first, and B's is asked only if A's agreed: when A's returns false, B's
// handler does not run and the result is false. With no object on either side the contact is
// accepted.
bool CGameWorld::dispatchPhyContactBegin(vexa::PhysicsContact& contact) {
    IGameObject_havePhy* a = objectOf(contact.getShapeA());
    IGameObject_havePhy* b = objectOf(contact.getShapeB());
    bool result = true;
    if (a) result = a->onPhyContactBegin(contact);
    if (b && result) result = b->onPhyContactBegin(contact);
    return result;
}

// Same order and short cut as for begin, so a change that A's handler makes to solve is already in
// place when B's runs.
bool CGameWorld::dispatchPhyContactPreSolve(vexa::PhysicsContact& contact,
                                            vexa::PhysicsContactPreSolve& solve) {
    IGameObject_havePhy* a = objectOf(contact.getShapeA());
    IGameObject_havePhy* b = objectOf(contact.getShapeB());
    bool result = true;
    if (a) result = a->onPhyContactPreSolve(contact, solve);
    if (b && result) result = b->onPhyContactPreSolve(contact, solve);
    return result;
}

void CGameWorld::dispatchPhyContactPostSolve(vexa::PhysicsContact& contact,
                                             const vexa::PhysicsContactPostSolve& solve) {
    if (IGameObject_havePhy* a = objectOf(contact.getShapeA())) a->onPhyContactPostSolve(contact, solve);
    // Looked up only after A's handler has returned, so B's side is read as that handler left it.
    if (IGameObject_havePhy* b = objectOf(contact.getShapeB())) b->onPhyContactPostSolve(contact, solve);
}

// Both sides are told, whatever either answered at begin, so a handler must cope with a separate
// whose begin it did not get.
void CGameWorld::dispatchPhyContactSeperate(vexa::PhysicsContact& contact) {
    if (IGameObject_havePhy* a = objectOf(contact.getShapeA())) a->onPhyContactSeperate(contact);
    if (IGameObject_havePhy* b = objectOf(contact.getShapeB())) b->onPhyContactSeperate(contact);
}
