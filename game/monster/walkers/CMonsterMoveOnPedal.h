#pragma once
// CMonsterMoveOnPedal: the plain walker (layout keyword "monsterMove"). It patrols plain
// pedals (CMonsterWalker) and hurts the player on any touch (5001), flinching with "gethit_1"
// and then going on with what it played. It cannot be stamped on. The all-purpose circle
// disarms it while it touches it. It faces by its skeleton's x scale (the render node keeps
// the scale the layout gave it). Made by CMonsterMgr, owned and ticked by its section.

#include "game/monster/walkers/CMonsterWalker.h"

class CMonsterMoveOnPedal : public CMonsterWalker {
public:
    /** The render node, the parameters, the skeleton "monster/enemy_1" and its mixes, the start
     *  position, the body (from "phyBoun"), the listener; no animation yet (the setup pose
     *  shows until the first landing). False when the skeleton or its bounding box is missing. */
    bool init(vexa::Node* node) override;
    MONSTER_TYPE getMonsterType() const override { return MT_MOVE_ON_PEDAL; }
    /** Back to the start position, "relax" once, the patrol and the hit forgotten. */
    void reset() override;

    // CGameWorldObject
    /** The hint check, then the patrol. */
    void userTick(float dt) override;

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    // CMonsterWalker
    vexa::Node* getFacingNode() const override;

    /** Its hit animation plays (it holds the patrol). */
    bool isHit() const { return _busy; }

protected:
    friend class CMonsterMgr;
    CMonsterMoveOnPedal() = default;

    // CMonsterWalker
    void playStartAnimation() override;
    std::string pickTurnAnimation() const override { return "relax"; }

private:
    /** The player was hurt: the hit animation, then what played before. */
    void playHit();
};
