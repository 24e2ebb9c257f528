#include "game/monster/walkers/CMonsterWalker.h"

#include "game/app/UserEventCodes.h"
#include "game/map/pedals/CBlock_pedal.h"
#include "game/monster/MonsterKinds.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

bool CMonsterWalker::initWalker(vexa::Node* node) {
    _kind = findMonsterKind(getMonsterType());
    if (!node || !_kind || !findMissingMonsterPart(*_kind, node).empty()) return false;
    setRenderNode(node);
    initMonsterParam(parseMonsterParam(node));
    if (!createSkeleton(-1)) return false;
    rememberStartPosition();
    return true;
}

bool CMonsterWalker::initWalkerBody(vexa::PhysicsShape* shape, unsigned int collision,
                                    unsigned int contactTest) {
    vexa::PhysicsBody* body = shape ? vexa::PhysicsBody::create() : nullptr;
    if (!body) return false;
    shape->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    shape->setCollisionBitmask(collision);
    shape->setContactTestBitmask(contactTest);
    body->addShape(shape);
    body->setDynamic(true);
    body->setRotationEnable(false);
    body->setGravityEnable(true);
    initPhy(_renderNode, body, 0);
    return true;
}

bool CMonsterWalker::onUserEvent(USER_EVENTDATA e) {
    if (applyTimeFreeze(e)) return false;
    if (e.getEventClass() == UEC_BLOCK) onPedalEvent(e.getEventCodeInt(), e.getSender());
    return false;
}

void CMonsterWalker::onEnterGameWorld() {
    enterMapLayer();
}

bool CMonsterWalker::facesLeft() const {
    const vexa::Node* facing = getFacingNode();
    return facing && facing->getScaleX() > 0.0f;
}

bool CMonsterWalker::startsWalkingLeft() const {
    return facesLeft();
}

void CMonsterWalker::removeFirst(PedalList& list, const CGameWorldObject* pedal) {
    auto it = std::find_if(list.begin(), list.end(), [pedal](const CWorldObjectHandle<CBlock_pedal>& h) {
        return h.getAlive() && static_cast<const CGameWorldObject*>(h.getAlive()) == pedal;
    });
    if (it != list.end()) list.erase(it);
}

bool CMonsterWalker::contains(const PedalList& list, const CBlock_pedal* pedal) {
    return pedal && std::any_of(list.begin(), list.end(), [pedal](const CWorldObjectHandle<CBlock_pedal>& h) {
               return h.refersTo(pedal);
           });
}

void CMonsterWalker::onPedalEvent(int code, CGameWorldObject* sender) {
    auto* pedal = dynamic_cast<CBlock_pedal*>(sender);
    if (!pedal) return;
    // Landings and departures count only on plain pedals (not the kinds built on them).
    const bool plain = pedal->getBlockType() == MBT_PEDAL;
    switch (code) {
    case UEV_BLOCK_PEDAL_LAND:
        if (!plain) return;
        if (_underfoot.empty()) onStartWalking();
        _underfoot.emplace_back(pedal);
        break;
    case UEV_BLOCK_PEDAL_TOP_END:
        if (!plain) return;
        removeFirst(_underfoot, pedal);
        if (_underfoot.empty()) onLeftLastPedal();
        break;
    // Two pedals side by side: the edge of one touched while the other's opposite edge is
    // held is the joint between them, which the walker crosses.
    case UEV_BLOCK_PEDAL_LEFT_BEGIN:
        if (!_rightEdges.empty())
            _rightEdges.clear();
        else
            _leftEdges.emplace_back(pedal);
        break;
    case UEV_BLOCK_PEDAL_RIGHT_BEGIN:
        if (!_leftEdges.empty())
            _leftEdges.clear();
        else
            _rightEdges.emplace_back(pedal);
        break;
    case UEV_BLOCK_PEDAL_LEFT_END:
        removeFirst(_leftEdges, pedal);
        break;
    case UEV_BLOCK_PEDAL_RIGHT_END:
        removeFirst(_rightEdges, pedal);
        break;
    default:
        break;
    }
}

void CMonsterWalker::onStartWalking() {
    _speed = vexa::Vec2(startsWalkingLeft() ? -1.0f : 1.0f, 0.0f);
    playStartAnimation();
}

void CMonsterWalker::onLeftLastPedal() {
    _turning = false;
    _speed = vexa::Vec2();
    if (holdsPoseInAir() || !_skeleton) return;
    _skeleton->clearTracks();
    _skeleton->setToSetupPose();
}

bool CMonsterWalker::isAtEdgeAhead(float dir) const {
    const PedalList& edges = dir < 0.0f ? _leftEdges : _rightEdges;
    if (dir == 0.0f) return false;
    return std::any_of(
        _underfoot.begin(), _underfoot.end(),
        [&edges](const CWorldObjectHandle<CBlock_pedal>& h) { return contains(edges, h.getAlive()); });
}

void CMonsterWalker::patrolTick(float dt, bool needsPedal) {
    if (_frozen || _busy || isDisarmed() || (needsPedal && _underfoot.empty()) || !_renderNode) return;
    if (!_turning && isAtEdgeAhead(_speed.x)) startTurn();
    if (_turning) return;
    _renderNode->setPositionX(_renderNode->getPositionX() + _speed.x * kWalkSpeed * dt);
}

void CMonsterWalker::startTurn() {
    _turning = true;
    _turnAtLeft = _speed.x < 0.0f;
    if (!_skeleton) return;
    _skeleton->setAnimation(0, pickTurnAnimation(), false);
    if (_relaxListener == 0)
        _relaxListener = _skeleton->addEventListener(
            "relaxEnd", whileInWorld(this, [](CMonsterWalker* self, vexa::SkeletonTrackEntry*,
                                              const vexa::SkeletonEvent&) { self->onRelaxEnd(); }));
}

void CMonsterWalker::onRelaxEnd() {
    if (!_turning) return;
    if (_turnAtLeft)
        onRelasEndAtLeftEdge();
    else
        onRelasEnd();
}

void CMonsterWalker::onRelasEndAtLeftEdge() {
    endTurn(1.0f);
}

void CMonsterWalker::onRelasEnd() {
    endTurn(-1.0f);
}

void CMonsterWalker::endTurn(float dir) {
    _speed.x = dir * std::fabs(_speed.x);
    // Positive x scale faces left.
    if (vexa::Node* facing = getFacingNode()) facing->setScaleX(-dir * std::fabs(facing->getScaleX()));
    _turning = false;
    if (_skeleton && _relaxListener) _skeleton->removeEventListener(_relaxListener);
    _relaxListener = 0;
    // The listener runs inside the skeleton's update: the new walk starts on the next frame.
    if (vexa::Director* d = vexa::Director::getInstance())
        d->getScheduler()->performFunctionInMainThread(whileInWorld(this, [](CMonsterWalker* self) {
            if (self->_skeleton) self->_skeleton->setAnimation(0, "move", true);
        }));
}

void CMonsterWalker::playIfNotCurrent(const std::string& name, bool loop) {
    if (_skeleton && currentAnimation() != name) _skeleton->setAnimation(0, name, loop);
}

std::string CMonsterWalker::currentAnimation() const {
    const vexa::SkeletonTrackEntry* entry = _skeleton ? _skeleton->getCurrent(0) : nullptr;
    return entry ? entry->getAnimationName() : std::string();
}

void CMonsterWalker::resetPatrol() {
    _speed = vexa::Vec2();
    _turning = false;
    _disarmed = 0;
    _rememberedAnimation.clear();
    _rememberedLoop = false;
    _underfoot.clear();
    _leftEdges.clear();
    _rightEdges.clear();
    // A turn cut short by the reset must not turn the walker when its animation plays again.
    if (_skeleton && _relaxListener) _skeleton->removeEventListener(_relaxListener);
    _relaxListener = 0;
}

void CMonsterWalker::disarmByFacing(const char* facingRight, const char* facingLeft) {
    const float sx = _renderNode ? _renderNode->getScaleX() : 0.0f;
    if (sx == 0.0f) return;
    _disarmed = sx > 0.0f ? 1 : -1;
    if (_skeleton) _skeleton->setAnimation(0, sx > 0.0f ? facingRight : facingLeft, false);
}
