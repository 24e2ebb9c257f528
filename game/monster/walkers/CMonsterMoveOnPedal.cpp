#include "game/monster/walkers/CMonsterMoveOnPedal.h"

#include "game/app/UserEventCodes.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

bool CMonsterMoveOnPedal::init(vexa::Node* node) {
    if (!initWalker(node)) return false;
    if (!initWalkerBody(createBodyShape(0.0f, 0.0f, 1.0f), PHY_CATEGORY_ALL,
                        PHY_CATEGORY_MAP | PHY_CATEGORY_PLAYER | PHY_CATEGORY_ALL_PURPOSE))
        return false;
    listenToGameEvents();
    return true;
}

vexa::Node* CMonsterMoveOnPedal::getFacingNode() const {
    return _skeleton.get();
}

void CMonsterMoveOnPedal::playStartAnimation() {
    if (isDisarmed() || !_skeleton) return;
    _skeleton->clearTrack(0);
    _skeleton->setAnimation(0, "move", true);
}

void CMonsterMoveOnPedal::userTick(float dt) {
    CMonsterWalker::userTick(dt);
    tickHint();
    patrolTick(dt, true);
}

bool CMonsterMoveOnPedal::onPhyContactBegin(vexa::PhysicsContact& contact) {
    MonsterContact c;
    if (!readContact(contact, &c)) return true;
    if (!isPlayer(c.other)) return true;
    if (isAllPurposeCircle(c.theirs)) {
        // The walker turns only its skeleton: the render node keeps the layout's facing.
        disarmByFacing("gethit_2", "gethit_4");
        return true;
    }
    if (isDisarmed()) return false;
    sendMonsterEvent(c.other, UEV_MONSTER_MOVE_ON_PEDAL, true);
    playHit();
    return false;
}

void CMonsterMoveOnPedal::playHit() {
    const vexa::SkeletonTrackEntry* current = _skeleton ? _skeleton->getCurrent(0) : nullptr;
    if (!current) return;
    _rememberedAnimation = current->getAnimationName();
    _rememberedLoop = current->getLoop();
    vexa::SkeletonTrackEntry* hit = _skeleton->setAnimation(0, "gethit_1", false);
    _busy = true;
    if (!hit) {
        _busy = false;
        return;
    }
    hit->setEndListener(whileInWorld(this, [](CMonsterMoveOnPedal* self, vexa::SkeletonTrackEntry*) {
        self->_busy = false;
        // The end is heard inside the skeleton's update: what played before comes back next frame.
        if (vexa::Director* d = vexa::Director::getInstance())
            d->getScheduler()->performFunctionInMainThread(whileInWorld(self, [](CMonsterMoveOnPedal* me) {
                if (me->_rememberedAnimation.empty() || !me->_skeleton) return;
                me->_skeleton->setAnimation(0, me->_rememberedAnimation, me->_rememberedLoop);
                me->_rememberedAnimation.clear();
            }));
    }));
}

void CMonsterMoveOnPedal::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    MonsterContact c;
    if (!readContact(contact, &c) || !isPlayer(c.other) || !isAllPurposeCircle(c.theirs)) return;
    _disarmed = 0;
    if (!_skeleton) return;
    _skeleton->addAnimation(0, "gethit_5", false);
    if (_turning)
        _skeleton->addAnimation(0, "relax", false);
    else if (_speed.x == 0.0f && _speed.y == 0.0f)
        _skeleton->setToSetupPose();
    else
        _skeleton->addAnimation(0, "move", true);
}

void CMonsterMoveOnPedal::reset() {
    returnToStartPosition();
    if (_skeleton) _skeleton->setAnimation(0, "relax", false);
    _busy = false;
    resetPatrol();
}
