#pragma once
// CMonsterBossShooter: what the two bosses on the bottom edge share (CMonsterBoss_2,
// CMonsterBoss_3). Once the player is high enough it arrives (5009) and climbs to the screen
// bottom, then stays pinned there for the rest of the run: it hovers 10 to 15 s, following the
// player sideways, then attacks in two waves of shots (its skeleton's attack animations fire the
// shot events), following the player between them, and hovers again. An alert mark over it
// ("jingtanhao") flashes as each shooting attack starts. These bosses never die.

#include "game/monster/bosses/CMonsterBossBase.h"

#include "engine/anim/Armature.h"
#include "engine/base/Ref.h"

class CMonsterBossShooter : public CMonsterBossBase {
public:
    enum STATE_ID : int { STATE_WAIT = 1, STATE_ENTER = 2, STATE_HOVER = 3, STATE_ATTACK = 4 };

    static constexpr float kEnterSpeed = 1500.0f; // pixels per second
    static constexpr float kFollowSpeed = 125.0f; // pixels per second
    static constexpr float kWaveWait = 5.0f;      // seconds between the waves
    static constexpr const char* kEffectFile = "effect/boss_effect.ExportJson";
    static constexpr const char* kAlertFile = "effect/jingtanhao.ExportJson";
    static constexpr const char* kAlertArmature = "jingtanhao";

    void initStateLogic(const vexa::ValueMap& desc) override;

    // CGameWorldObject
    /** Unless frozen: the hit areas and the states. */
    void userTick(float dt) override;

    // ---- questions ----------------------------------------------------------------------
    /** The alert mark over the boss, or null when its file did not load. */
    vexa::Armature* getAlert() const { return _alert.get(); }
    /** The attack's wave (0 before the first one). */
    int getWave() const { return _wave; }
    float getHoverTimeLeft() const { return _hoverTimer; }

protected:
    using CMonsterBossBase::CMonsterBossBase;

    const char* firstAnimation() const override { return "relax_1"; }
    /** The effects' files, the skeleton's shot events and the alert. */
    bool initExtras() override;

    // ---- what the two classes do differently ---------------------------------------------
    /** Where the alert mark stands over the render node. */
    virtual vexa::Vec2 alertPosition() const = 0;
    /** Whether an attack starting with animation name flashes the alert. */
    virtual bool alertsOn(const std::string& name) const = 0;
    /** How far right of the boss's origin its gun is (the hover lines it up with the player). */
    virtual float gunOffsetX() const { return 0.0f; }
    /** The shot events and what each one fires. */
    virtual void listenToShots() = 0;
    /** The two attacks of a wave (1 or 2) and the animation the boss waits in after them. */
    virtual void playWave(int wave) = 0;
    virtual const char* waitAnimation() const = 0;
    /** Arrived at the screen bottom, just before the hover starts. */
    virtual void onArrived() {}

    /** A projectile or thrown block of the boss: at the point at of the render node, in the
     *  boss's map layer's space, drawn above the boss, added to that layer. False (the shot is
     *  skipped) without a layer. */
    bool launch(CGameWorldObject* shot, vexa::Node* shotNode, const vexa::Vec2& at);

private:
    void stepEnter(float dt);
    void stepHover(float dt);
    void stepAttack(float dt);
    /** The render node's y such that it stands on the screen bottom. */
    void pinToScreenBottom();
    /** x += the follow speed toward the player when it is more than 50 px off to a side. */
    void follow(float dx, float dt);

    vexa::RefPtr<vexa::Armature> _alert; // child of the render node; null without its file
    float _hoverTimer = 0.0f;            // seconds
    int _wave = 0;                       // of the attack state
    float _waitTime = 0.0f;              // seconds in the wait animation between the waves
};
