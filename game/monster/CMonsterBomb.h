#pragma once
// CMonsterBomb: the bomb (layout keyword "monsterBomb"). It stands where it falls; while the
// player is inside its 400 x 650 sensor it is alert ("relax_2", then "relax_3"), and back at
// rest ("relax_1") once the player has left. Touched from the side or from below it hurts
// (5003). Stamped on from above (the player strictly above it) the player scores and bounces
// (5002) and the bomb either explodes (a draw of 0-50 of 0-100: "dead_2" with the
// "dead_effect" burst) or is knocked up and away toward the viewer; either way it leaves a story
// world (it is only hidden in the endless one, until its section is reset). The all-purpose
// circle disarms it (it can still be stamped on). Made by CMonsterMgr, owned and ticked by its
// section.

#include "game/monster/CMonster.h"
#include "game/world/CWorldObjectHandle.h"

#include <vector>

class CMonsterBomb : public CMonster {
public:
    enum PHASE : int { PHASE_IDLE = 0, PHASE_ALERT = 1, PHASE_DEAD = 4 };

    /** Shape tags: the body and the sensor. */
    static constexpr int kBodyTag = 500;
    static constexpr int kSensorTag = 700;
    /** The sensor's size, centred on the body. */
    static constexpr float kSensorWidth = 400.0f;
    static constexpr float kSensorHeight = 650.0f;
    /** The explosion's armature file, armature, movement and the name of its node. */
    static constexpr const char* kEffectFile = "effect/dead_effect.ExportJson";
    static constexpr const char* kEffectArmature = "dead_effect";
    static constexpr const char* kEffectMovement = "boom_1";
    static constexpr const char* kEffectName = "effect_bomb";
    /** The knock-away flight. */
    static constexpr float kKnockTime = 0.6f;
    static constexpr int kKnockActionTag = 9031;

    /** The render node, the parameters ("NEEDHINT"), the skeleton "monster/enemy_2" at z 0,
     *  the start position, the body (shape and sensor), the listener, the mixes, "relax_1"
     *  looping and the "dead" listener. False when the skeleton or its bounding box is missing. */
    bool init(vexa::Node* node) override;
    MONSTER_TYPE getMonsterType() const override { return MT_BOMB; }
    /** Back to the start position, at rest, armed, the body on and shown, its actions stopped. */
    void reset() override;

    // CGameWorldObject
    /** The time freeze only; always false. */
    bool onUserEvent(USER_EVENTDATA e) override;
    void onEnterGameWorld() override;
    /** The hint check; then (not while frozen) alert or rest by the watch list. */
    void userTick(float dt) override;

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    // ---- questions ----------------------------------------------------------------------
    PHASE getPhase() const { return _phase; }
    bool isDead() const { return _phase == PHASE_DEAD; }
    bool isAlert() const { return _phase == PHASE_ALERT; }
    bool isDisarmed() const { return _disarmed; }
    /** Entries of the watch list: one per time the player entered the sensor and has not left. */
    std::size_t getWatchCount() const { return _watch.size(); }

protected:
    friend class CMonsterMgr;
    CMonsterBomb() = default;

private:
    /** Stamped on: it explodes or is knocked away. */
    void onStamped(CGameWorldObject* player);
    void explode();
    void knockAway();
    /** The explosion's effect and "dead_2", once the effect's file is there. */
    void playExplosion();
    /** Its death is over: hidden in the endless world, gone from a story world. */
    void leaveAfterDeath(bool fromSkeleton);
    /** "relax_1" looping from the setup pose. */
    void playRest();

    std::vector<CWorldObjectHandle<CGameWorldObject>> _watch; // the player, once per entry (weak)
    PHASE _phase = PHASE_IDLE;
    bool _disarmed = false;
};
