#pragma once
// CMonsterBossBase: what the three bosses share. A boss is made from a boss description (a
// level's or an endless stage's "boss"), not from a layout node: a new render node at the
// description's "initPos" carries its skeleton, and a static body on the skeleton holds one
// polygon per hit area of the skeleton (its body and the two pieces of each arm), which follow
// the animated pose every tick. The boss waits until it is released (the start countdown of a
// story level; at once in the endless world), then for "delayTime" and until the player is
// above "enterPlayerHeight"; from there each class runs its own states, one step function a
// state, switched only between steps (changeState records a request). Any touch of the
// player's body hurts it (5007); nothing collides with a boss. Its map layer retains and ticks
// it; a time freeze holds it (it still hurts).

#include "game/monster/CMonster.h"

#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <functional>
#include <map>
#include <string>

struct MonsterBossKind;

class CMonsterBossBase : public CMonster {
public:
    /** A state number of the class; kNoState for none. */
    using STATE = int;
    static constexpr STATE kNoState = -1;

    /** The hit areas: the bounding box of the skeleton slot and attachment of this name is
     *  the body's shape of this tag. */
    struct HitArea {
        const char* name;
        int tag;
    };
    static constexpr HitArea kHitAreas[] = {
        {"phyRightHand1", 9}, {"phyRightHand2", 10}, {"phyBody", 56},
        {"phyLeftHand1", 2},  {"phyLeftHand2", 1},
    };
    /** The render node's local z-order. */
    static constexpr int kRenderZOrder = 4940;
    /** "enterPlayerHeight" when the description has none (world pixels). */
    static constexpr float kDefaultEnterHeight = 1500.0f;

    ~CMonsterBossBase() override;

    /** Builds the boss of desc: the render node at "initPos", the skeleton of "jsonPath" and
     *  "atlasPath" (the kind's own files when the description names none) in its setup pose,
     *  the class's mixes, the listener, the body, the states, waiting in state 1, the class's
     *  first animation. False when the skeleton does not load or lacks a hit area. */
    virtual bool init(const vexa::ValueMap& desc);
    /** The base's layout-node init stays visible; no boss is made from a layout node. */
    using CMonster::init;
    /** Fills the state steps of the class (and reads its timing from desc). */
    virtual void initStateLogic(const vexa::ValueMap& desc) = 0;
    /** Asks for state s from the next state step on (only records the request). */
    void changeState(STATE s) { _requestedState = s; }
    /** Switches to a requested state, then runs the current state's step with dt. */
    void updateState(float dt);
    /** Every hit area of the class (hitAreaUpdated) takes the outline of its bounding box in
     *  the skeleton's current pose. */
    void updatePhyShape();

    /** The boss's / the player's render node origin, on the screen and then in the space of the
     *  world's root node. */
    vexa::Vec2 getBossGameWorldPos() const;
    vexa::Vec2 getPlayerGameWorldPos() const;
    /** getPlayerGameWorldPos() - getBossGameWorldPos(). */
    vexa::Vec2 getToPlayerVec2() const;
    /** The name of the animation current on track 0; "" when none. */
    std::string getCurAnimationName() const;

    // CGameWorldObject
    /** The endless world releases the boss at once; the body joins the map layer's group (the
     *  render node keeps its z-order). */
    void onEnterGameWorld() override;
    /** 1014 with the start countdown releases it; 1005 freezes it; the classes add 1008. */
    bool onUserEvent(USER_EVENTDATA e) override;

    // IGameObject_havePhy
    /** A touch of the player's body (any shape) hands it 5007. False: nothing collides. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    // ---- questions ----------------------------------------------------------------------
    STATE getCurState() const { return _curState; }
    STATE getPreState() const { return _preState; }
    /** Seconds in the current state (0 on its first step). */
    float getStateTime() const { return _stateTime; }
    /** Not yet released (a story boss before the start countdown). */
    bool isWaiting() const { return _waiting; }
    /** The description's "delayTime" still to run once released (seconds). */
    float getDelayLeft() const { return _delayLeft; }
    float getEnterPlayerHeight() const { return _enterPlayerHeight; }
    /** The row of the boss kind; null before init. */
    const MonsterBossKind* getBossKind() const { return _bossKind; }

protected:
    explicit CMonsterBossBase(int bossType) : _bossType(bossType) {}

    /** The mixes, listeners and extras of the class, after the body and the states (true in
     *  the base). */
    virtual bool initExtras() { return true; }
    /** Whether updatePhyShape follows the hit area of that name (all of them in the base). */
    virtual bool hitAreaUpdated(const char* /*name*/) const { return true; }
    /** The first animation, looped. */
    virtual const char* firstAnimation() const = 0;

    /** The wait step: after the delay, once the player is above the entry height, posts 5009
     *  and requests next. Nothing while not released. */
    void stepWait(float dt, STATE next);
    /** Plays name looped on track 0 unless it is current. */
    void playLoopUnlessCurrent(const char* name);
    /** The screen y of the render node's origin. */
    float screenY() const;
    /** Posts a boss event of class UEC_MONSTER on the bus, no data. */
    static void postBossEvent(int code);
    /** The polygon of the hit area's bounding box in the current pose (reversed); false when
     *  the skeleton lacks it. */
    bool hitAreaPoints(const char* name, std::vector<vexa::Vec2>& out) const;

    std::map<STATE, std::function<void(float)>> _stateSteps; // filled by initStateLogic
    float _stateTime = 0.0f;                                 // seconds in the current state
    STATE _preState = kNoState;
    STATE _curState = kNoState;
    STATE _requestedState = kNoState;
    bool _waiting = true;    // not released yet
    float _delayLeft = 0.0f; // of "delayTime", once released
    float _enterPlayerHeight = kDefaultEnterHeight;
    const int _bossType; // 1, 2 or 3
    const MonsterBossKind* _bossKind = nullptr;
};
