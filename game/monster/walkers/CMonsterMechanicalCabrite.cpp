/*
 * Drives a walker whose contacts choose what it does and whose tick carries it out. The player
 * entering the sensor switches it from patrol to approach or jump, and the last sensor contact
 * ending switches it back. A separate jump phase lets one leap run at a time: it goes from ready
 * to rising to falling, and onStartWalking makes it ready again. The all-purpose circle touching
 * the body sets _disarmed, which holds the chase steps and mutes the hurt event until the circle
 * leaves.
 */
#include "game/monster/walkers/CMonsterMechanicalCabrite.h"

#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonBone.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace {

constexpr unsigned int kCabriteMask = PHY_CATEGORY_MAP | PHY_CATEGORY_PLAYER | PHY_CATEGORY_ALL_PURPOSE;
constexpr float kBodyMass = 50000.0f;
/** Closer than this to the player's x it waits. */
constexpr float kNearX = 10.0f;
/** Chasing, it walks this much faster than on patrol. */
constexpr float kChaseFactor = 1.2f;

} // namespace

bool CMonsterMechanicalCabrite::init(vexa::Node* node) {
    // Has to come first: the skeleton used below is dereferenced without a check.
    if (!initWalker(node)) return false;
    vexa::Node* perception = node->getChildByName("pnl_perception");
    if (!perception) return false;
    perception->setVisible(false);

    const vexa::SkeletonBone* root = _skeleton->findBone("root");
    // Without a "root" bone the body shape is left unscaled.
    const vexa::Vec2 scale = root ? vexa::Vec2(root->getScaleX(), root->getScaleY()) : vexa::Vec2(1.0f, 1.0f);
    vexa::PhysicsShapePolygon* shape = createBodyShape(100.0f, 0.0f, 1.0f, scale);
    if (!shape) return false;
    shape->setTag(kBodyTag);
    if (!initWalkerBody(shape, kCabriteMask, kCabriteMask)) return false;
    _phyBody->setMass(kBodyMass);

    vexa::PhysicsShapeBox* sensor = vexa::PhysicsShapeBox::create(perception->getContentSize());
    if (!sensor) return false;
    sensor->setTag(kSensorTag);
    sensor->setSensor(true);
    sensor->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    // No collision bits and the sensor flag: this box only reports the player and never pushes
    // anything.
    sensor->setCollisionBitmask(0);
    sensor->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    _phyBody->addShape(sensor);
    // The sensor adds no weight.
    _phyBody->setMass(kBodyMass);
    listenToGameEvents();
    return true;
}

bool CMonsterMechanicalCabrite::startsWalkingLeft() const {
    // A scale of zero or more means facing left, the same convention the chase uses when it turns
    // toward the player.
    return _renderNode && _renderNode->getScaleX() >= 0.0f;
}

void CMonsterMechanicalCabrite::onStartWalking() {
    // _speed holds only a direction here; the walking speed is multiplied in when the node is
    // moved.
    _speed = vexa::Vec2(startsWalkingLeft() ? -1.0f : 1.0f, 0.0f);
    _jumpPhase = JUMP_READY;
    playStartAnimation();
}

void CMonsterMechanicalCabrite::playStartAnimation() {
    if (!_skeleton) return;
    // While chasing it starts from the idle pose; the approach step switches to "move" once it
    // really walks.
    if (_chaseState != CHASE_PATROL) {
        playIfNotCurrent("relax_2", true);
        return;
    }
    if (isDisarmed() || currentAnimation() == "move") return;
    _skeleton->clearTrack(0);
    _skeleton->setAnimation(0, "move", true);
}

void CMonsterMechanicalCabrite::userTick(float dt) {
    CMonsterWalker::userTick(dt);
    // Placed before the frozen check, so the hint is still looked for during a freeze.
    tickHint();
    if (_frozen) return;
    switch (_chaseState) {
    case CHASE_PATROL:
        onStateTick_idel(dt);
        break;
    case CHASE_APPROACH:
        onStateTick_moveToPlayer(dt);
        break;
    case CHASE_JUMP:
        onStateTick_jump(dt);
        break;
    }
}

void CMonsterMechanicalCabrite::onStateTick_idel(float dt) {
    patrolTick(dt, false);
}

void CMonsterMechanicalCabrite::onStateTick_moveToPlayer(float dt) {
    // Disarmed, it holds still like every monster the circle holds.
    if (isDisarmed() || !_renderNode) return;
    const vexa::Vec2 player = getPlayerGameWorldPos();
    const vexa::Vec2 own = getCurGameWorldPos();
    // The 1 px margin keeps small differences in height from counting as higher. The leap itself
    // begins on the next tick, and CHASE_JUMP then lasts until the sensor is empty.
    if (player.y - own.y > 1.0f) {
        _chaseState = CHASE_JUMP;
        return;
    }
    const float dx = player.x - own.x;
    if (std::fabs(dx) <= kNearX) {
        playIfNotCurrent("relax_2", true);
        return;
    }
    const float dir = dx > 0.0f ? 1.0f : -1.0f;
    _speed.x = dir;
    // Turned before the edge test, so it faces the player even while it waits at an edge. A player
    // to the right gives dir 1 and a negative scale.
    _renderNode->setScaleX(-dir * std::fabs(_renderNode->getScaleX()));
    if (isAtEdgeAhead(dir)) {
        // It waits at the pedal's edge.
        playIfNotCurrent("relax_2", true);
        return;
    }
    _renderNode->setPositionX(_renderNode->getPositionX() + _speed.x * kWalkSpeed * dt * kChaseFactor);
    playIfNotCurrent("move", true);
}

void CMonsterMechanicalCabrite::onStateTick_jump(float) {
    // This step runs every tick of CHASE_JUMP; the phase check keeps it from starting a second
    // leap before the first has landed.
    if (_jumpPhase != JUMP_READY || isDisarmed() || !_renderNode || !_phyBody) return;
    _jumpPhase = JUMP_RISING;
    if (_skeleton) _skeleton->setAnimation(0, "jump", false);
    // The action moves the node during the rise, so gravity is off until the callback below turns
    // it back on for the fall.
    _phyBody->setGravityEnable(false);
    // The arc height is 0 and the rise is in the offset, so it climbs in a straight line at about
    // 383 px/s and ends at the top.
    vexa::JumpBy* rise = vexa::JumpBy::create(kJumpTime, vexa::Vec2(0.0f, kJumpHeight), 0.0f, 1);
    vexa::CallFunc* fall = vexa::CallFunc::create(whileInWorld(this, [](CMonsterMechanicalCabrite* self) {
        self->_jumpPhase = JUMP_FALLING;
        if (self->_phyBody) self->_phyBody->setGravityEnable(true);
        if (self->_skeleton) self->_skeleton->setAnimation(0, "down", true);
    }));
    vexa::Sequence* leap = rise && fall ? vexa::Sequence::create({rise, fall}) : nullptr;
    if (!leap) return;
    leap->setTag(kJumpActionTag);
    _renderNode->runAction(leap);
}

vexa::Vec2 CMonsterMechanicalCabrite::getPlayerGameWorldPos() const {
    CPlayer* player = _gameWorld ? _gameWorld->getPlayer() : nullptr;
    return getGameWorldPosOf(player ? player->getRenderNode() : nullptr);
}

vexa::Vec2 CMonsterMechanicalCabrite::getCurGameWorldPos() const {
    return getGameWorldPosOf(_renderNode);
}

bool CMonsterMechanicalCabrite::onPhyContactBegin(vexa::PhysicsContact& contact) {
    MonsterContact c;
    if (!readContact(contact, &c)) return true;
    if (c.mine->getTag() == kSensorTag) {
        if (!isPlayer(c.other)) return true;
        // Only the first overlap picks the chase state; later ones are just counted, so they
        // cannot restart a chase already under way.
        if (_sensorCount == 0) {
            _chaseState =
                getPlayerGameWorldPos().y - getCurGameWorldPos().y > 1.0f ? CHASE_JUMP : CHASE_APPROACH;
            _turning = false;
        }
        ++_sensorCount;
        return true;
    }
    if (!isPlayer(c.other)) return true;
    // Tested before the hurt event because the circle also belongs to the player; its touch
    // disarms and must not hurt.
    if (isAllPurposeCircle(c.theirs)) {
        const float sx = _renderNode ? _renderNode->getScaleX() : 0.0f;
        // The sign keeps the side it faced when caught; any nonzero value means disarmed.
        _disarmed = sx >= 0.0f ? 1 : -1;
        if (_skeleton) _skeleton->setAnimation(0, sx >= 0.0f ? "gethit_2_1" : "gethit_3_1", false);
        return true;
    }
    // Returning false drops the collision, so the player passes through: unharmed while it is
    // disarmed, hurt by the event below otherwise.
    if (isDisarmed()) return false;
    sendMonsterEvent(c.other, UEV_MONSTER_CABRITE, true);
    return false;
}

void CMonsterMechanicalCabrite::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    MonsterContact c;
    if (!readContact(contact, &c) || !isPlayer(c.other)) return;
    if (c.mine->getTag() == kSensorTag) {
        if (_sensorCount > 0) --_sensorCount;
        // With two overlaps, one ending leaves the count at 1 and the chase goes on. A leap in
        // progress is not cancelled here; its action runs to the end.
        if (_sensorCount == 0) {
            _chaseState = CHASE_PATROL;
            playIfNotCurrent("move", true);
        }
        return;
    }
    if (!isAllPurposeCircle(c.theirs)) return;
    // The chase state and sensor count were kept meanwhile, so if the player is still in the
    // sensor the chase resumes on the next tick.
    _disarmed = 0;
    if (!_skeleton) return;
    _skeleton->addAnimation(0, "gethit_3_2", false);
    // What follows the recovery depends on what was interrupted: a turn, standing still or
    // walking.
    if (_turning)
        _skeleton->addAnimation(0, "relax_1", false);
    else if (_speed.x == 0.0f && _speed.y == 0.0f)
        _skeleton->setToSetupPose();
    else
        _skeleton->addAnimation(0, "move", true);
}

void CMonsterMechanicalCabrite::reset() {
    returnToStartPosition();
    if (_skeleton) _skeleton->setAnimation(0, "relax_1", false);
    if (_renderNode) _renderNode->setVisible(true);
    // Together with the line above, this undoes any hiding or disabling since the start.
    setPhyEnable(true);
    resetPatrol();
}
