/*
 * Alternates a pedal between a safe and a thorny phase. Two countdowns take turns, and the one
 * that runs out starts the other and plays a transition. The mode that contacts read is not set by
 * the countdowns but by the animation, through frame events and completed movements, so the danger
 * matches what is on screen. Contacts send events and are not solid.
 */
#include "game/map/pedals/CBlock_ThornPedal.h"

#include "game/app/UserEventCodes.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <new>
#include <string>

CBlock_ThornPedal* CBlock_ThornPedal::create() {
    auto* p = new (std::nothrow) CBlock_ThornPedal();
    if (p) p->autorelease();
    return p;
}

bool CBlock_ThornPedal::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    initBlockParam(parseBlockParam(node));
    _armature = findArmature(node);
    vexa::Node* holder = node->getChildByName("Size_phy");
    if (!_armature || !holder) return false;

    vexa::PhysicsBody* body =
        vexa::PhysicsBody::createBox(scaledShapeSize(holder, node), vexa::PhysicsMaterial(0.0f, 0.0f, 1.0f),
                                     holder->getPosition() - node->getAnchorPointInPoints());
    if (!body) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(node, body, 0);

    vexa::ArmatureAnimation* anim = _armature->getAnimation();
    anim->setMovementEventCallFunc(
        whileInWorld(this, [](CBlock_ThornPedal* self, vexa::Armature*, vexa::MovementEventType type,
                              const std::string& name) {
            if (type == vexa::MovementEventType::COMPLETE) self->onMovementComplete(name);
        }));
    // Frame events can switch the mode in the middle of a transition, before its last movement
    // completes.
    anim->setFrameEventCallFunc(
        whileInWorld(this, [](CBlock_ThornPedal* self, vexa::Bone*, const std::string& name, int, int) {
            if (name == "toThorn") self->_mode = MODE_THORN;
            if (name == "toSafe") self->_mode = MODE_SAFE;
        }));
    anim->play("state_1", -1, 0);
    // Needs initBlockParam to have run. The cycle opens in the safe phase, with the thorn
    // countdown at rest.
    _safeCountdown = _safeTime;
    _thornCountdown = 0.0f;
    return true;
}

void CBlock_ThornPedal::initBlockParam(const BlockParams& params) {
    _safeTime = getParamFloat(params, "CBTPstime");
    _thornTime = getParamFloat(params, "CBTPthorntime");
}

void CBlock_ThornPedal::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    vexa::ArmatureAnimation* anim = _armature ? _armature->getAnimation() : nullptr;
    // At most one countdown is above 0. With a safe time of 2, a thorn time of 1 and ticks of 0.5,
    // the fourth tick starts the thorn phase and the sixth ends it. Both times must be above 0, or
    // the cycle stops at that phase.
    if (_safeCountdown > 0.0f) {
        _safeCountdown -= dt;
        if (_safeCountdown > 0.0f) return;
        _safeCountdown = 0.0f;
        _thornCountdown = _thornTime;
        // Not looped, so that "state_2" completes and onMovementComplete can take over.
        if (anim) anim->playWithNames({"state_1_2", "state_2"}, -1, false);
    } else if (_thornCountdown > 0.0f) {
        _thornCountdown -= dt;
        if (_thornCountdown > 0.0f) return;
        _thornCountdown = 0.0f;
        _safeCountdown = _safeTime;
        if (anim) anim->playWithNames({"state_3_2", "state_4"}, -1, false);
    }
}

void CBlock_ThornPedal::onMovementComplete(const std::string& name) {
    // The end of a transition settles the mode, whether or not a frame event has set it already,
    // and shows the matching idle movement. Other names, such as "state_1_2", are passed over.
    if (name == "state_2") {
        _mode = MODE_THORN;
        _armature->getAnimation()->play("state_3", -1, 0);
    } else if (name == "state_4") {
        _mode = MODE_SAFE;
        _armature->getAnimation()->play("state_1", -1, 0);
    }
}

bool CBlock_ThornPedal::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other || approach >= 0.0f) return false;
    if (_mode == MODE_NONE) return false;
    // Thorns do not replace the landing: the hurt goes out first, then the landing request below
    // is sent in either mode.
    if (_mode == MODE_THORN) sendBlockEvent(other, UEV_BLOCK_THORN, true);
    if (sendBlockEvent(other, UEV_BLOCK_PEDAL_LAND, true)) runLandingBounce();
    // False even after an accepted landing, so the physics engine does not stop the object; its
    // reaction to the event has to.
    return false;
}
