/*
 * Supplies the third boss's attacks and its first-meeting hint. Both waves queue the same
 * animations, whose "shoot" event fires a bullet through the shared launch, while the hint flag is
 * read once at init and used up on arrival.
 */
#include "game/monster/bosses/CMonsterBoss_3.h"

#include "game/monster/CMonsterHint.h"
#include "game/monster/MonsterKinds.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/monster/bosses/CGameObject_bossBullet2.h"

#include "engine/anim/SkeletonAnimation.h"

#include <cstring>

bool CMonsterBoss_3::initExtras() {
    if (!CMonsterBossShooter::initExtras()) return false;
    _hint = _bossKind && CMonsterHint::isStillToShow(_bossKind->hint);
    return true;
}

bool CMonsterBoss_3::hitAreaUpdated(const char* name) const {
    // The skipped shape is still part of the body; updatePhyShape just does not move it with the
    // pose.
    return std::strcmp(name, "phyLeftHand2") != 0;
}

void CMonsterBoss_3::listenToShots() {
    _skeleton->addEventListener("shoot",
                                whileInWorld(this, [](CMonsterBoss_3* self, vexa::SkeletonTrackEntry*,
                                                      const vexa::SkeletonEvent&) { self->shoot_bullet(); }));
}

void CMonsterBoss_3::playWave(int) {
    _skeleton->setAnimation(0, "attack_1", false);
    _skeleton->addAnimation(0, "attack_1", false);
    // The hover plays this same animation, so returning to it leaves the loop running without a
    // restart.
    _skeleton->addAnimation(0, "relax_1", true);
}

void CMonsterBoss_3::onArrived() {
    if (!_hint || !_bossKind) return;
    // Cleared before the guide opens, so this boss asks for it only once.
    _hint = false;
    // The guide pauses the world and records that it was shown; its tap resumes the game.
    CMonsterHint::show(this, _bossKind->hint);
}

void CMonsterBoss_3::shoot_bullet() {
    CGameObject_bossBullet2* bullet = CGameObject_bossBullet2::create("");
    if (!bullet) return; // no bullet, no shot
    launch(bullet, bullet->getRenderNode(), vexa::Vec2(kMuzzleX, kMuzzleY));
}
