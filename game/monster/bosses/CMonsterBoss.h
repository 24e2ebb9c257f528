#pragma once
// CMonsterBoss: the first boss ("bossType" 1), a floating creature that follows the player up
// the screen. Once the player is high enough it arrives (5009) and cycles: it hovers 10 to 15 s,
// drifting after the player sideways and climbing back into view when it falls below the
// screen; it rises to just above the player; it strikes with one arm or both (the side the
// player is on decides, a seeded draw the rest); then it hovers again. While it is far below
// the screen bottom during a rise a warning marker shows at the bottom edge, and the HUD hears
// when it goes below and comes back (5010, 5011). It dies when the level is won (5008): it
// sinks and leaves the world once the player is 1200 px above it.

#include "game/monster/bosses/CMonsterBossBase.h"

#include "engine/anim/Armature.h"
#include "engine/base/Ref.h"

class CMonsterBoss : public CMonsterBossBase {
public:
    enum STATE_ID : int { STATE_WAIT = 1, STATE_RISE = 3, STATE_DEAD = 4, STATE_ATTACK = 5, STATE_HOVER = 6 };

    static constexpr float kHorizontalSpeed = 250.0f; // pixels per second (it drifts at 0.3 of it)
    static constexpr float kVerticalSpeed = 1250.0f;  // pixels per second
    static constexpr float kSinkSpeed = 200.0f;       // pixels per second, dead
    /** The warning marker shows while the boss rises this far below the screen bottom. */
    static constexpr float kWarningBelow = -160.0f;

    ~CMonsterBoss() override;

    MONSTER_TYPE getMonsterType() const override { return MT_BOSS; }
    void initStateLogic(const vexa::ValueMap& desc) override;

    // CGameWorldObject
    /** The below/above-screen signals (also while frozen); then, unless frozen, the hit areas,
     *  the states and the warning marker. */
    void userTick(float dt) override;
    /** 1008 with the level won: dead. The rest as every boss. */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** The warning marker goes with it. */
    void removeFromWorld() override;

    // ---- questions ----------------------------------------------------------------------
    bool isBelowScreen() const { return _belowScreen; }
    bool isDead() const { return _curState == STATE_DEAD; }
    /** The warning marker while it is shown; null otherwise. */
    vexa::Armature* getShownWarning() const;
    /** Seconds of hovering left (the hover state's timer). */
    float getHoverTimeLeft() const { return _hoverTimer; }
    /** The rise's target height, when it has one. */
    bool hasRiseTarget() const { return _hasTarget; }
    float getRiseTargetY() const { return _target.y; }

protected:
    friend class CMonsterMgr;
    CMonsterBoss() : CMonsterBossBase(1) {}

    const char* firstAnimation() const override { return "relax"; }

private:
    void stepHover(float dt);
    void stepRise(float dt);
    void stepAttack(float dt);
    void stepDead(float dt);
    /** The warning marker at (screen x, 70), made the first time. */
    void showWarning(float screenX);
    void hideWarning();

    vexa::RefPtr<vexa::Armature> _warning; // in the scene while shown; null until first needed
    float _horizontalSpeed = kHorizontalSpeed;
    float _verticalSpeed = kVerticalSpeed;
    bool _belowScreen = false;
    float _hoverTimer = 0.0f; // seconds
    vexa::Vec2 _target;       // the rise's target (world root space)
    bool _hasTarget = false;
    int _attackStep = 0;   // steps of the attack state so far
    bool _leaving = false; // dead and asked to leave the world
};
