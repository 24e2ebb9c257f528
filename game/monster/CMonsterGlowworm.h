#pragma once
// CMonsterGlowworm: the glow-worm (layout keyword "monsterGlowworm"), collected, not fought.
// It floats along a looping path drawn into its layout node as children "movePos_1",
// "movePos_2", ... (from where it stands through the waypoints back to the start, then the same
// way backwards, each way in "moveTime" seconds; without waypoints it hovers in place). Its
// body rides on its skeleton. The first touch of the player counts one glow-worm (5006): the
// glow-worm leaves a story world (it is hidden in the endless one until its section is reset).
// Made by CMonsterMgr, owned and ticked by its section.

#include "game/monster/CMonster.h"

#include "engine/base/Vec2.h"

#include <vector>

class CMonsterGlowworm : public CMonster {
public:
    /** Tag of the path's speed action on the skeleton (the time freeze sets its rate). */
    static constexpr int kPathActionTag = 9011;
    /** Key of the per-frame facing step on the render node. */
    static constexpr const char* kFacingKey = "playerNodeUpdate";
    /** Seconds each way along the path without a "moveTime" parameter. */
    static constexpr float kDefaultMoveTime = 5.0f;

    /** The render node, the skeleton "monster/glowworm" at z 0 and its body, "move" looping,
     *  the listener, "moveTime", the path and the facing step. False when the skeleton or its
     *  bounding box is missing. */
    bool init(vexa::Node* node) override;
    MONSTER_TYPE getMonsterType() const override { return MT_GLOWWORM; }
    /** Back to the start of its path, the body on, shown. */
    void reset() override;

    /** The path from the "movePos_N" children (taken out of the layout): in the order of
     *  their numbers (a gap in the numbering is no harm: the waypoints found are used), from the
     *  skeleton's place and back to it. No waypoint: no path. */
    void initMovePath();

    // CGameWorldObject
    /** The time freeze (the path halts and resumes where it stood); always false. */
    bool onUserEvent(USER_EVENTDATA e) override;
    void onEnterGameWorld() override;

    // IGameObject_havePhy
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    // ---- questions ----------------------------------------------------------------------
    /** The path's points in the render node's space, the start first and last; empty when it
     *  hovers in place. */
    const std::vector<vexa::Vec2>& getPath() const { return _path; }
    float getMoveTime() const { return _moveTime; }
    /** It was collected (until its section is reset). */
    bool isCollected() const { return _collected; }

protected:
    friend class CMonsterMgr;
    CMonsterGlowworm() = default;

private:
    /** Starts the path action on the skeleton from the start of its path. */
    void runPath();
    /** Per frame: turns the glow-worm toward where it floats. */
    void updateFacing();

    std::vector<vexa::Vec2> _path;      // render node space; empty: no path
    float _moveTime = kDefaultMoveTime; // seconds each way
    float _lastX = 0.0f;                // skeleton x at the last facing change
    bool _collected = false;
};
