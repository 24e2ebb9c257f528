/*
 * Keeps a solid static body on a bone that an endless animation swings. The armature decides the
 * motion, the follower copies it to the body on each tick, and contacts use that body to ask for
 * landings. init therefore needs the armature first, then the bone's collider shapes, then the
 * follower's binding.
 */
#include "game/map/pedals/CBlock_ShakeBoard.h"

#include "game/app/UserEventCodes.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <new>

CBlock_ShakeBoard* CBlock_ShakeBoard::create() {
    auto* b = new (std::nothrow) CBlock_ShakeBoard();
    if (b) b->autorelease();
    return b;
}

bool CBlock_ShakeBoard::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    initBlockParam(parseBlockParam(node));
    _armature = findArmature(node);
    if (!_armature) return false;
    _armature->getAnimation()->play(kSwingMovement);
    vexa::Bone* bone = _armature->getBone("t9_3");
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!addColliderShapes(body, bone, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, vexa::Vec2::ZERO)) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    // Solid for monsters as well as the player, and both are reported as contacts.
    body->setCollisionBitmask(PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER);
    if (!_follower.bind(_armature.get(), "t9_3", body)) return false;
    initPhy(bone, body, 0);
    return true;
}

void CBlock_ShakeBoard::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    // Physics does not move a static body, so without this call the plank would swing away from
    // its collider.
    _follower.follow();
}

bool CBlock_ShakeBoard::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    // An approach of exactly 0 still counts as a landing; only separating contacts are turned
    // away.
    if (!readContact(contact, &mine, &other, &approach) || !other || approach > 0.0f) return false;
    // The bounce depends on the object's answer, the collision does not.
    if (sendBlockEvent(other, UEV_BLOCK_PEDAL_LAND, true)) runLandingBounce();
    return true;
}

void CBlock_ShakeBoard::reset() {
    if (!_armature) return;
    _armature->getAnimation()->play(kSwingMovement);
    // The animation has just jumped back to its start, so the body is moved at once rather than a
    // tick later.
    _follower.follow();
}
