#pragma once
// CMonsterWalker: the pedal patrol shared by the monsters that walk back and forth on plain
// pedals (the walker, the mechanical fly, the mechanical cabrite). A walker stands on pedals
// physically (its body falls under gravity and refuses every landing request, so the pedal
// keeps colliding with it) and keeps track of them from the pedals' own events: the pedals it
// stands on (2001 / 2003) and the pedals whose left or right edge it touches (2004 to 2007).
// It starts walking the way it faces on its first landing, 30 pixels a second; reaching the
// edge of a pedal it stands on, it stops, plays its turn animation, and at that animation's
// "relaxEnd" walks on the other way. Leaving its last pedal it stops. The kinds say what they
// play and when they hold still (hit, dead, disarmed, chasing).

#include "game/map/pedals/CBlock_pedal.h"
#include "game/monster/CMonster.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/base/Vec2.h"

#include <string>
#include <vector>

class CMonsterWalker : public CMonster {
public:
    /** Walking speed, pixels a second. */
    static constexpr float kWalkSpeed = 30.0f;

    // CGameWorldObject
    /** The time freeze and the plain pedals' events; always false (a landing is refused, so
     *  the pedal collides with the walker). */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** The map layer's group and drawing order (see CMonster). */
    void onEnterGameWorld() override;

    /** The turn at a right edge has ended: the walker walks left, facing left. */
    void onRelasEnd();
    /** The turn at a left edge has ended: the walker walks right, facing right. */
    void onRelasEndAtLeftEdge();

    // ---- questions ----------------------------------------------------------------------
    /** -1 walking left, +1 right, 0 standing on nothing. */
    float getWalkDirection() const { return _speed.x; }
    /** Its turn animation plays (it stands at an edge). */
    bool isTurning() const { return _turning; }
    /** The all-purpose circle holds it: 0 armed, 1 or -1 disarmed (by its facing then). */
    int getDisarmed() const { return _disarmed; }
    bool isDisarmed() const { return _disarmed != 0; }
    /** Pedals it stands on, and pedals whose left or right edge it touches. */
    std::size_t getPedalsUnderfootCount() const { return _underfoot.size(); }
    std::size_t getLeftEdgeCount() const { return _leftEdges.size(); }
    std::size_t getRightEdgeCount() const { return _rightEdges.size(); }
    /** True when the way ahead (dir < 0 left, > 0 right) ends at the edge of a pedal it stands on. */
    bool isAtEdgeAhead(float dir) const;
    /** The node whose x scale says where it faces (positive: left). */
    virtual vexa::Node* getFacingNode() const = 0;
    /** True when it faces left. */
    bool facesLeft() const;

protected:
    using PedalList = std::vector<CWorldObjectHandle<CBlock_pedal>>;

    CMonsterWalker() = default;

    /** The parts every walker builds in init, in order: its row, the render node, the
     *  parameters (only "NEEDHINT"), the skeleton at local z -1 with its mixes, the start
     *  position; the body and the listener follow in the kind's own init. False when the node
     *  lacks a child the kind builds on or the skeleton cannot be made. */
    bool initWalker(vexa::Node* node);
    /** The walker's body: dynamic, no rotation, gravity on, shape (null: false) with category 4
     *  and the given collision and contact-test masks, on the render node. */
    bool initWalkerBody(vexa::PhysicsShape* shape, unsigned int collision, unsigned int contactTest);

    /** One patrol step (not while frozen, busy or disarmed; with needsPedal only while it stands
     *  on a pedal): at an edge ahead it turns, while turning it stands, else it walks. */
    void patrolTick(float dt, bool needsPedal);
    /** Starts the turn: the turn animation once and the "relaxEnd" listener. */
    void startTurn();

    /** It was standing on nothing and lands on a plain pedal: speed and the start animation. */
    virtual void onStartWalking();
    /** The walker's start animation after its first landing. */
    virtual void playStartAnimation() = 0;
    /** It has left its last pedal: it stops and, unless it holds a pose, shows its setup pose. */
    virtual void onLeftLastPedal();
    /** True while it keeps its animation in the air (disarmed; the cabrite's jump). */
    virtual bool holdsPoseInAir() const { return isDisarmed(); }
    /** True when its first landing sends it left (it faces left). */
    virtual bool startsWalkingLeft() const;
    /** The animation of a turn at an edge. */
    virtual std::string pickTurnAnimation() const = 0;

    /** The all-purpose circle reached it: disarmed by its render node's facing (1 facing right,
     *  -1 facing left) with that facing's animation once; a node of scale 0 stays armed. */
    void disarmByFacing(const char* facingRight, const char* facingLeft);
    /** Plays name once on track 0 when it is not current already; returns nothing. */
    void playIfNotCurrent(const std::string& name, bool loop);
    /** The name of track 0's animation, "" when it is empty. */
    std::string currentAnimation() const;
    /** Back to the patrol's start: speed 0, turn and lists cleared (part of each kind's reset). */
    void resetPatrol();

    vexa::Vec2 _speed;                // x: -1 left, +1 right, 0 standing on nothing; y always 0
    PedalList _underfoot;             // plain pedals it stands on, in landing order (weak)
    PedalList _leftEdges;             // pedals whose left edge it touches (weak)
    PedalList _rightEdges;            // pedals whose right edge it touches (weak)
    bool _turning = false;            // the turn animation plays
    bool _turnAtLeft = false;         // the turn began at a left edge
    bool _busy = false;               // the kind holds the patrol (the walker's hit, the fly's death)
    int _disarmed = 0;                // 0 armed; 1 or -1 by its facing when disarmed
    std::string _rememberedAnimation; // interrupted by a hit; "" when none
    bool _rememberedLoop = false;
    int _relaxListener = 0; // id of the "relaxEnd" listener on the skeleton; 0 when none

private:
    static void removeFirst(PedalList& list, const CGameWorldObject* pedal);
    static bool contains(const PedalList& list, const CBlock_pedal* pedal);
    void onPedalEvent(int code, CGameWorldObject* sender);
    void onRelaxEnd();
    /** The turn ends: it walks dir (-1 left, +1 right) and faces that way. */
    void endTurn(float dir);
};
