#pragma once
// CMonsterMechanicalCabrite: the walker that senses the player (layout keyword
// "monsterMechanicalCabrite"). It patrols plain pedals (CMonsterWalker, facing by its render
// node) until the player enters its perception sensor, a box of the size of its layout child
// "pnl_perception" around its body; then it chases: level with the player it walks toward it
// at 36 pixels a second (waiting within 10 pixels of the player's x, or at a pedal's edge),
// and with the player higher it leaps straight up 230 pixels, once per landing, until the
// player leaves the sensor. Any touch hurts (5014); the all-purpose circle disarms it.
// Made by CMonsterMgr, owned and ticked by its section.

#include "game/monster/walkers/CMonsterWalker.h"

class CMonsterMechanicalCabrite : public CMonsterWalker {
public:
    enum CHASE_STATE : int { CHASE_PATROL = 0, CHASE_APPROACH = 1, CHASE_JUMP = 2 };
    enum JUMP_PHASE : int { JUMP_READY = 0, JUMP_RISING = 1, JUMP_FALLING = 2 };

    /** Shape tags: the body and the perception sensor. */
    static constexpr int kBodyTag = 1000;
    static constexpr int kSensorTag = 2000;
    /** The leap: straight up this far in this long. */
    static constexpr float kJumpHeight = 230.0f;
    static constexpr float kJumpTime = 0.6f;
    /** Tag of the leap's action on the render node. */
    static constexpr int kJumpActionTag = 9021;

    /** As the walker's, with the skeleton "monster/enemy_7", its heavy body (the box scaled by
     *  the skeleton's "root" bone, mass 50000) and the sensor; "pnl_perception" is hidden.
     *  False without that child. */
    bool init(vexa::Node* node) override;
    MONSTER_TYPE getMonsterType() const override { return MT_MECHANICAL_CABRITE; }
    /** Back to the start position, "relax_1" once, shown, the body on; the chase state, the
     *  leap and the sensor count stay as they were. */
    void reset() override;

    // CGameWorldObject
    /** The hint check; then (not while frozen) the step of its chase state. */
    void userTick(float dt) override;

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    // CMonsterWalker
    vexa::Node* getFacingNode() const override { return _renderNode; }

    /** The chase steps: the patrol, walking toward the player, leaping. */
    void onStateTick_idel(float dt);
    void onStateTick_moveToPlayer(float dt);
    void onStateTick_jump(float dt);
    /** The player's and its own render node origin on the screen, in the world root's space. */
    vexa::Vec2 getPlayerGameWorldPos() const;
    vexa::Vec2 getCurGameWorldPos() const;

    // ---- questions ----------------------------------------------------------------------
    CHASE_STATE getChaseState() const { return _chaseState; }
    JUMP_PHASE getJumpPhase() const { return _jumpPhase; }
    /** How many times the player is inside the sensor now. */
    int getSensorCount() const { return _sensorCount; }
    bool isChasing() const { return _chaseState != CHASE_PATROL; }

protected:
    friend class CMonsterMgr;
    CMonsterMechanicalCabrite() = default;

    // CMonsterWalker
    void onStartWalking() override;
    void playStartAnimation() override;
    bool holdsPoseInAir() const override { return isDisarmed() || _chaseState == CHASE_JUMP; }
    bool startsWalkingLeft() const override;
    std::string pickTurnAnimation() const override { return "relax_1"; }

private:
    CHASE_STATE _chaseState = CHASE_PATROL;
    int _sensorCount = 0;
    JUMP_PHASE _jumpPhase = JUMP_READY;
};
