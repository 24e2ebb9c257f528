#pragma once
// CMonsterBoss_3: the third boss ("bossType" 3), a gunner on the bottom edge of the screen
// (CMonsterBossShooter) whose gun sits 185 px right of its origin: it lines the gun up with the
// player and fires its own bullets (CGameObject_bossBullet2, event "shoot" of "attack_1"), two
// shots a wave, then "relax_1" while it waits. The first time one arrives in any run, the game
// pauses for its first-meeting hint (guide type 11).

#include "game/monster/bosses/CMonsterBossShooter.h"

class CMonsterBoss_3 : public CMonsterBossShooter {
public:
    /** The gun's muzzle, in the render node's space (anchor relative). */
    static constexpr float kMuzzleX = 185.0f;
    static constexpr float kMuzzleY = 130.0f;

    MONSTER_TYPE getMonsterType() const override { return MT_BOSS_3; }

    /** A bullet from the gun; skipped when it cannot be made. */
    void shoot_bullet();

    /** The first-meeting hint is still to be shown by this boss. */
    bool isHintPending() const { return _hint; }

protected:
    friend class CMonsterMgr;
    CMonsterBoss_3() : CMonsterBossShooter(3) {}

    /** The shooter's extras, then the hint flag from the record. */
    bool initExtras() override;
    /** Every hit area but the left hand's outer piece follows the pose. */
    bool hitAreaUpdated(const char* name) const override;

    // CMonsterBossShooter
    vexa::Vec2 alertPosition() const override { return vexa::Vec2(205.0f, 235.0f); }
    bool alertsOn(const std::string& name) const override { return name == "attack_1"; }
    float gunOffsetX() const override { return kMuzzleX; }
    void listenToShots() override;
    void playWave(int wave) override;
    const char* waitAnimation() const override { return "relax_1"; }
    /** The hint, the first time. */
    void onArrived() override;

private:
    bool _hint = false; // its first-meeting hint is still to come
};
