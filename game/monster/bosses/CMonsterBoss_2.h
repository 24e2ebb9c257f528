#pragma once
// CMonsterBoss_2: the second boss ("bossType" 2), a cannon on the bottom edge of the screen
// (CMonsterBossShooter). Its attacks "attack_1" fire bullets straight up (CGameObject_bossBullet,
// event "shootA") and its attacks "attack_3" throw thorn balls up and to a side (event
// "shootB"); a wave is two attacks of either kind by a seeded draw, then "attack_2" while it
// waits.

#include "game/monster/bosses/CMonsterBossShooter.h"

class CMonsterBoss_2 : public CMonsterBossShooter {
public:
    /** The muzzle, in the render node's space (anchor relative). */
    static constexpr float kMuzzleX = 0.0f;
    static constexpr float kMuzzleY = 90.0f;
    static constexpr const char* kThornBallLayout = "mapSection/BLOCK/base/1/BlockThornBall.csb";
    /** A thrown ball's flight speed (pixels per second). */
    static constexpr float kThrowSpeed = 850.0f;

    MONSTER_TYPE getMonsterType() const override { return MT_BOSS_2; }

    /** A bullet from the muzzle; skipped when it cannot be made. */
    void shoot_bullet();
    /** A thorn ball from the muzzle, thrown by up to 200 px sideways and 350 to 840 px up, where
     *  it stays; skipped when it cannot be made. */
    void shoot_thornBall();

protected:
    friend class CMonsterMgr;
    CMonsterBoss_2() : CMonsterBossShooter(2) {}

    // CMonsterBossShooter
    vexa::Vec2 alertPosition() const override { return vexa::Vec2(0.0f, 185.0f); }
    bool alertsOn(const std::string& name) const override { return name == "attack_1" || name == "attack_3"; }
    void listenToShots() override;
    void playWave(int wave) override;
    const char* waitAnimation() const override { return "attack_2"; }
};
