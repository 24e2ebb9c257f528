#include "game/monster/walkers/CMonsterMechanicalFly.h"

#include "game/app/UserEventCodes.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

namespace {

constexpr unsigned int kFlyMask = PHY_CATEGORY_MAP | PHY_CATEGORY_PLAYER | PHY_CATEGORY_ALL_PURPOSE;

} // namespace

bool CMonsterMechanicalFly::init(vexa::Node* node) {
    if (!initWalker(node)) return false;
    if (!initWalkerBody(createBodyShape(0.0f, 0.0f, 1.0f), kFlyMask, kFlyMask)) return false;
    listenToGameEvents();
    return true;
}

std::string CMonsterMechanicalFly::pickTurnAnimation() const {
    return vexa::randomInt(1, 100) > 50 ? "relax_1" : "relax_2";
}

void CMonsterMechanicalFly::playStartAnimation() {
    if (isDisarmed() || !_skeleton) return;
    _skeleton->clearTrack(0);
    _skeleton->setAnimation(0, "move", true);
}

void CMonsterMechanicalFly::userTick(float dt) {
    CMonsterWalker::userTick(dt);
    tickHint();
    patrolTick(dt, true);
}

bool CMonsterMechanicalFly::onPhyContactBegin(vexa::PhysicsContact& contact) {
    if (isDead()) return false;
    MonsterContact c;
    if (!readContact(contact, &c)) return true;
    if (!isPlayer(c.other)) return true;
    if (isAllPurposeCircle(c.theirs)) {
        disarmByFacing("gethit_2_1", "gethit_3_1");
        return true;
    }
    if (isDisarmed()) return false;
    // From above, or exactly level: stamped. Only from below does it sting.
    if (c.normalY >= 0.0f) {
        sendMonsterEvent(c.other, UEV_MONSTER_FLY_STAMP, false);
        playSound("enemyhit2.ogg");
        die();
    } else {
        sendMonsterEvent(c.other, UEV_MONSTER_FLY_HIT, true);
    }
    return false;
}

void CMonsterMechanicalFly::die() {
    if (const vexa::SkeletonTrackEntry* current = _skeleton ? _skeleton->getCurrent(0) : nullptr)
        _rememberedAnimation = current->getAnimationName();
    // A fly stamped before it ever walked has no animation to remember; it dies all the same,
    // or it could be stamped on again and again.
    _busy = true;
    if (!_skeleton) return;
    _skeleton->setAnimation(0, "dead", false);
    if (_deadListener) return;
    _deadListener = _skeleton->addEventListener(
        "dead", whileInWorld(this, [](CMonsterMechanicalFly* self, vexa::SkeletonTrackEntry*,
                                      const vexa::SkeletonEvent&) {
            if (self->_skeleton && self->_deadListener)
                self->_skeleton->removeEventListener(self->_deadListener);
            self->_deadListener = 0;
            // Heard inside the skeleton's update: the body goes on the next frame.
            if (vexa::Director* d = vexa::Director::getInstance())
                d->getScheduler()->performFunctionInMainThread(
                    whileInWorld(self, [](CMonsterMechanicalFly* me) {
                        if (me->_skeleton) me->_skeleton->clearTrack(0);
                        if (me->_renderNode) me->_renderNode->setVisible(false);
                        me->setPhyEnable(false);
                    }));
        }));
}

void CMonsterMechanicalFly::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    if (isDead()) return;
    MonsterContact c;
    if (!readContact(contact, &c) || !isPlayer(c.other) || !isAllPurposeCircle(c.theirs)) return;
    _disarmed = 0;
    if (!_skeleton) return;
    _skeleton->addAnimation(0, "gethit_3_2", false);
    if (_turning)
        _skeleton->addAnimation(0, pickTurnAnimation(), false);
    else if (_speed.x == 0.0f && _speed.y == 0.0f)
        _skeleton->setToSetupPose();
    else
        _skeleton->addAnimation(0, "move", true);
}

void CMonsterMechanicalFly::reset() {
    returnToStartPosition();
    if (_skeleton) _skeleton->setAnimation(0, pickTurnAnimation(), false);
    if (_renderNode) _renderNode->setVisible(true);
    setPhyEnable(true);
    _busy = false;
    if (_skeleton && _deadListener) _skeleton->removeEventListener(_deadListener);
    _deadListener = 0;
    resetPatrol();
}
