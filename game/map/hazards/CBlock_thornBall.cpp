/*
 * Turns physics contacts into repeated hurts. A contact that begins hurts at once and opens an
 * entry in the touch list; userTick ages the entries and hurts again when one passes the interval;
 * the end of the contact or the object's death removes it. The body is static, so userTick also
 * has to move it along with the animated bone.
 */
#include "game/map/hazards/CBlock_thornBall.h"

#include "game/app/UserEventCodes.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <new>

CBlock_thornBall* CBlock_thornBall::create() {
    auto* b = new (std::nothrow) CBlock_thornBall();
    if (b) b->autorelease();
    return b;
}

bool CBlock_thornBall::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    initBlockParam(parseBlockParam(node));
    _armature = findArmature(node);
    if (!_armature) return false;
    vexa::Bone* bone = _armature->getBone(kColliderBone);
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!addColliderShapes(body, bone, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, vexa::Vec2::ZERO)) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    // No collision response, so objects pass through the ball; the contact test mask below still
    // gets contacts with the player reported.
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    if (!_follower.bind(_armature.get(), kColliderBone, body)) return false;
    initPhy(bone, body, 0);
    return true;
}

void CBlock_thornBall::touchThronBall(CGameWorldObject* object) {
    sendBlockEvent(object, UEV_BLOCK_THORN_BALL, true);
}

bool CBlock_thornBall::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return true;
    touchThronBall(other);
    // Not merged by object: one that touches with two shapes gets two entries, each with its own
    // timer.
    _touching.push_back(Touch{CWorldObjectHandle<CGameWorldObject>(other), 0.0f});
    return true;
}

void CBlock_thornBall::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return;
    auto it = std::find_if(_touching.begin(), _touching.end(),
                           [other](const Touch& t) { return t.object.refersTo(other); });
    // Removes a single entry, so an object with another contact still open keeps being hurt.
    if (it != _touching.end()) _touching.erase(it);
}

void CBlock_thornBall::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    _follower.follow();
    // Touches of objects that have died meanwhile go (their separation never comes).
    std::erase_if(_touching, [](const Touch& t) { return !t.object.getAlive(); });
    std::vector<CWorldObjectHandle<CGameWorldObject>> due;
    for (Touch& t : _touching) {
        t.timer += dt;
        // Restarts from 0 and drops the excess: with ticks of 0.3 s the hurt comes at 1.2 s, and
        // the next one 1.2 s later.
        if (t.timer > kHurtInterval) {
            t.timer = 0.0f;
            due.push_back(t.object);
        }
    }
    // A hurt may change the list (the object's reaction runs inside): sent after the walk.
    for (const auto& h : due) {
        // Looked up again because an earlier hurt in this loop may have ended this object; the
        // reference keeps it alive through the call.
        vexa::RefPtr<CGameWorldObject> keep(h.getAlive());
        if (keep) touchThronBall(keep.get());
    }
}

void CBlock_thornBall::reset() {
    _touching.clear();
    // Puts the body on the bone now instead of at the next tick.
    _follower.follow();
}
