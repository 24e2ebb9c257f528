#include "engine/physics/PhysicsWorld.h"

namespace vexa {

void PhysicsWorld::step(float dt) {
    if (!_autoStep) return;
    (void)dt;
}

} // namespace vexa
