#include "game/world/CStillGameObject.h"

#include <new>

CStillGameObject* CStillGameObject::create(vexa::Node* node) {
    auto* o = new (std::nothrow) CStillGameObject();
    if (!o) return nullptr;
    o->setRenderNode(node);
    // Hands the creation reference to the pool, so a caller that keeps the object must retain it.
    o->autorelease();
    return o;
}
