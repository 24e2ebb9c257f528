/*
 * Cycles a grill between cold and hot, with a countdown for each side and a pair of movements for
 * each change. userTick calls open or close when the running countdown is used up; _busy then
 * holds the counting until onMovementComplete sees the second movement of the pair end and sets
 * _hot. Contacts are routed by _hot alone, so a grill that is opening still behaves as cold, and
 * one that is closing still shoves.
 */
#include "game/map/pedals/CBlock_stovePedal.h"

#include "game/app/UserEventCodes.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <new>
#include <string>

CBlock_stovePedal* CBlock_stovePedal::create() {
    auto* p = new (std::nothrow) CBlock_stovePedal();
    if (p) p->autorelease();
    return p;
}

bool CBlock_stovePedal::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    initBlockParam(parseBlockParam(node));
    _armature = findArmature(node);
    _bone = _armature ? _armature->getBone("t14_1") : nullptr;
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    // No offset is needed, because the body is bound to the bone itself and follows it through the
    // animation.
    if (!addColliderShapes(body, _bone, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, vexa::Vec2::ZERO)) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    if (!_armature->bindPhysicsBodyToBone(body, "t14_1")) return false;
    initPhy(_bone, body, 0);

    _armature->getAnimation()->setMovementEventCallFunc(
        whileInWorld(this, [](CBlock_stovePedal* self, vexa::Armature*, vexa::MovementEventType type,
                              const std::string& name) {
            if (type == vexa::MovementEventType::COMPLETE) self->onMovementComplete(name);
        }));
    _hot = false;
    _openCountdown = _openTime;
    _busy = false;
    _armature->getAnimation()->play("state_1");
    return true;
}

void CBlock_stovePedal::initBlockParam(const BlockParams& params) {
    _openTime = getParamFloat(params, "BSPCOpenNeedTime");
    _closeTime = getParamFloat(params, "BSPCCloseNeedTime");
}

void CBlock_stovePedal::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    if (_busy) return;
    if (_hot) {
        _closeCountdown -= dt;
        if (_closeCountdown <= 0.0f) close();
    } else {
        _openCountdown -= dt;
        if (_openCountdown <= 0.0f) open();
    }
}

void CBlock_stovePedal::open() {
    // Loaded at the start of the opening but not used up by it: userTick returns early while _busy
    // is set, so the full hot time begins when "state_3" has ended.
    _closeCountdown = _closeTime;
    _busy = true;
    if (_armature) _armature->getAnimation()->playWithNames({"state_2", "state_3"}, -1, false);
}

void CBlock_stovePedal::close() {
    _openCountdown = _openTime;
    _busy = true;
    if (_armature) _armature->getAnimation()->playWithNames({"state_5", "state_6"}, -1, false);
}

// The ends of "state_2" and "state_5" are ignored, since the second movement of each pair is still
// to play; reacting to them would cut the change short.
void CBlock_stovePedal::onMovementComplete(const std::string& name) {
    if (name == "state_3") {
        _busy = false;
        _armature->getAnimation()->play("state_4");
        setPhyEnable(true);
        _hot = true;
    } else if (name == "state_6") {
        _busy = false;
        _armature->getAnimation()->play("state_1");
        setPhyEnable(true);
        _hot = false;
    }
}

// Strictly from above: an approach of -1 asks for a landing, while a level touch of exactly 0 is
// refused.
bool CBlock_stovePedal::onTouchPedal(CGameWorldObject* other, float approach) {
    if (approach >= 0.0f) return false;
    sendBlockEvent(other, UEV_BLOCK_PEDAL_LAND, true);
    return true;
}

// The contact is accepted from every direction, but only one from above sends the event.
bool CBlock_stovePedal::onTouchShove(CGameWorldObject* other, float approach) {
    if (approach < 0.0f) sendBlockEvent(other, UEV_BLOCK_STOVE_SHOVE, true);
    return true;
}

bool CBlock_stovePedal::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    return _hot ? onTouchShove(other, approach) : onTouchPedal(other, approach);
}

void CBlock_stovePedal::reset() {
    setPhyEnable(true);
    _hot = false;
    _openCountdown = _openTime;
    _closeCountdown = 0.0f;
    // Clears a change in progress; with the flag left set, userTick would not count the open time
    // just loaded.
    _busy = false;
    if (_armature) _armature->getAnimation()->play("state_1");
}
