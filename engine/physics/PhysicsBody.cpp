#include "engine/physics/PhysicsBody.h"

namespace vexa {

PhysicsBody::~PhysicsBody() = default;

void PhysicsBody::onNodeChanged(Node* node) {
    _node = node;
}

void PhysicsBody::onNodeAttachedToScene(Scene* scene) {
    (void)scene;
}

void PhysicsBody::onNodeDetachedFromScene(Scene* scene) {
    (void)scene;
}

} // namespace vexa
