/*
 * Runs a plank that alternates between solid and tipped away, driven by two countdowns and by the
 * ends of its armature's movements. userTick counts down for the side the plank is on and starts a
 * flip; _busy then stops the counting until onMovementComplete sees that flip end, swaps _up and
 * loads the other countdown. The body is off from the start of the flip down until the flip back
 * has ended. init has to read the parameters before it loads the first countdown.
 */
#include "game/map/pedals/CBlock_flipPedal.h"

#include "game/app/UserEventCodes.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <new>
#include <string>

CBlock_flipPedal* CBlock_flipPedal::create() {
    auto* p = new (std::nothrow) CBlock_flipPedal();
    if (p) p->autorelease();
    return p;
}

bool CBlock_flipPedal::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    initBlockParam(parseBlockParam(node));
    _armature = findArmature(node);
    if (!_armature) return false;
    _armature->getAnimation()->play("state_1");

    vexa::Bone* bone = _armature->getBone("t13_3");
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    // The body sits on the armature node and not on the bone, so the shapes are shifted by the
    // bone's negated position: a bone at (10, 4) gives the offset (-10, -4).
    if (!addColliderShapes(body, bone, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT,
                           bone ? -bone->getPosition() : vexa::Vec2::ZERO, kShapeTag))
        return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(_armature.get(), body, 0);

    _armature->getAnimation()->setMovementEventCallFunc(
        whileInWorld(this, [](CBlock_flipPedal* self, vexa::Armature*, vexa::MovementEventType type,
                              const std::string& name) {
            if (type == vexa::MovementEventType::COMPLETE) self->onMovementComplete(name);
        }));
    _up = true;
    _upCountdown = _stayTime;
    _busy = false;
    return true;
}

void CBlock_flipPedal::initBlockParam(const BlockParams& params) {
    _stayTime = getParamFloat(params, "BFPCFlipStayTime");
    _flipBackTime = getParamFloat(params, "BFPCFlipNeedTime");
}

void CBlock_flipPedal::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    if (_busy) return;
    if (_up) {
        // Overshoot is not carried over. With a stay time of 1.0 and ticks of 0.4 the countdown
        // goes 0.6, 0.2, -0.2, so the flip starts on the third tick. A stay time of 0 flips on the
        // first tick.
        _upCountdown -= dt;
        if (_upCountdown <= 0.0f) touchFlipPedal();
    } else {
        _downCountdown -= dt;
        if (_downCountdown <= 0.0f) flipUpPedal();
    }
}

void CBlock_flipPedal::touchFlipPedal() {
    if (_armature) _armature->getAnimation()->play("state_2");
    setPhyEnable(false);
    _busy = true;
}

void CBlock_flipPedal::flipUpPedal() {
    _busy = true;
    if (_armature) _armature->getAnimation()->play("state_4");
}

// The ends of "state_1" and "state_3" match neither branch, so only a finished flip changes sides.
void CBlock_flipPedal::onMovementComplete(const std::string& name) {
    if (name == "state_2") {
        _busy = false;
        _armature->getAnimation()->play("state_3");
        _downCountdown = _flipBackTime;
        _upCountdown = 0.0f;
        _up = false;
    } else if (name == "state_4") {
        _busy = false;
        _armature->getAnimation()->play("state_1");
        _upCountdown = _stayTime;
        _downCountdown = 0.0f;
        _up = true;
        // Apart from reset, the body comes back only here, so nothing can land while the plank
        // swings up.
        setPhyEnable(true);
    }
}

bool CBlock_flipPedal::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other || approach > 0.0f) return false;
    sendBlockEvent(other, UEV_BLOCK_PEDAL_LAND, true);
    return true;
}

void CBlock_flipPedal::reset() {
    setPhyEnable(true);
    if (_armature) _armature->getAnimation()->play("state_1");
    _up = true;
    _upCountdown = _stayTime;
    _downCountdown = 0.0f;
    // A reset in the middle of a flip replaces the movement whose end would have cleared this;
    // left set, the pedal would never flip again.
    _busy = false;
}
