#pragma once
// CMonsterMechanicalFly: a walker that can be stamped on (layout keyword
// "monsterMechanicalFly"). It patrols plain pedals like the walker (CMonsterWalker) but faces
// by its render node. Touched from above, or exactly from the side, it is stamped on: the
// player scores and bounces (5012), the fly plays "dead" and at that animation's "dead" event
// it is hidden and its body disabled; it stays hidden until its section is reset (it never
// leaves the world). Touched from below it hurts (5013). Disarmed by the all-purpose circle it
// ignores the player. Made by CMonsterMgr, owned and ticked by its section.

#include "game/monster/walkers/CMonsterWalker.h"

class CMonsterMechanicalFly : public CMonsterWalker {
public:
    /** As the walker's, with the skeleton "monster/enemy_6" and the fly's body (it collides
     *  only with map objects, the player and the circle). */
    bool init(vexa::Node* node) override;
    MONSTER_TYPE getMonsterType() const override { return MT_MECHANICAL_FLY; }
    /** Back to the start position, shown, the body on, a turn animation once, alive. */
    void reset() override;

    // CGameWorldObject
    void userTick(float dt) override;

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    // CMonsterWalker
    vexa::Node* getFacingNode() const override { return _renderNode; }

    /** It was stamped on (until the section is reset). */
    bool isDead() const { return _busy; }

protected:
    friend class CMonsterMgr;
    CMonsterMechanicalFly() = default;

    // CMonsterWalker
    void playStartAnimation() override;
    /** "relax_1" or "relax_2", as a random integer from 1 to 100 is above 50 or not. */
    std::string pickTurnAnimation() const override;

private:
    void die();

    int _deadListener = 0; // id of the "dead" listener on the skeleton; 0 when none
};
