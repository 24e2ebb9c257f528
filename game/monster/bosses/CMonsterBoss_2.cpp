/*
 * Supplies the second boss's attacks. playWave queues two randomly drawn attacks and the looping
 * wait animation on track 0; as the attacks play, their events call shoot_bullet or
 * shoot_thornBall, which place the shot through the shared launch. Reaching the wait animation is
 * what lets the shared attack step move on.
 */
#include "game/monster/bosses/CMonsterBoss_2.h"

#include "game/map/CBlockFactory.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/map/MapBlockType.h"
#include "game/map/hazards/CBlock_thornBall.h"
#include "game/monster/bosses/CGameObject_bossBullet.h"

#include "engine/action/ActionMove.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutReader.h"

void CMonsterBoss_2::listenToShots() {
    _skeleton->addEventListener("shootA",
                                whileInWorld(this, [](CMonsterBoss_2* self, vexa::SkeletonTrackEntry*,
                                                      const vexa::SkeletonEvent&) { self->shoot_bullet(); }));
    _skeleton->addEventListener(
        "shootB", whileInWorld(this, [](CMonsterBoss_2* self, vexa::SkeletonTrackEntry*,
                                        const vexa::SkeletonEvent&) { self->shoot_thornBall(); }));
}

void CMonsterBoss_2::playWave(int wave) {
    // The first wave throws less often than the second.
    const int firstBelow = wave == 1 ? 26 : 31;
    // The comparison is strict: in the first wave draws of 1 to 25 throw in the first attack and 1
    // to 30 in the second; in the second wave it is 1 to 30 and 1 to 35.
    const int secondBelow = wave == 1 ? 31 : 36;
    _skeleton->setAnimation(0, vexa::randomInt(1, 100) < firstBelow ? "attack_3" : "attack_1", false);
    _skeleton->addAnimation(0, vexa::randomInt(1, 100) < secondBelow ? "attack_3" : "attack_1", false);
    // Looped, so it stays current until the next wave or the hover replaces it.
    _skeleton->addAnimation(0, "attack_2", true);
}

void CMonsterBoss_2::shoot_bullet() {
    CGameObject_bossBullet* bullet = CGameObject_bossBullet::create("");
    if (!bullet) return; // no bullet, no shot
    launch(bullet, bullet->getRenderNode(), vexa::Vec2(kMuzzleX, kMuzzleY));
}

void CMonsterBoss_2::shoot_thornBall() {
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* node = reader ? reader->createNode(kThornBallLayout) : nullptr;
    CBlockFactory* blocks = CBlockFactory::getInstance();
    CBaseMapBlock* ball = node && blocks ? blocks->createBlock(MBT_THORN_BALL, node) : nullptr;
    // The ball must be placed by launch before the flight starts, since the move is relative to
    // where it stands.
    if (!ball || !launch(ball, ball->getRenderNode(), vexa::Vec2(kMuzzleX, kMuzzleY))) return;
    const vexa::Vec2 d((2.0f * vexa::random01() - 1.0f) * 200.0f, (0.5f + 0.7f * vexa::random01()) * 700.0f);
    // Dividing length by speed gives every throw the same pace: 425 px takes 0.5 s, the longest
    // throw (200 sideways, 840 up) about 1 s.
    if (vexa::MoveBy* flight = vexa::MoveBy::create(d.length() / kThrowSpeed, d))
        ball->getRenderNode()->runAction(flight);
}
