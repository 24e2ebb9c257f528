#pragma once
// PlayerTransitionTable: the player state machine's transitions, one row per player event
// name, in the order the state system registers them (a name registered twice keeps its first
// row): the states the event is allowed from and the state it leads to. Two rows depend on the
// player: "towJump" exists only while the player may double-jump, and "go" leads to a sprint
// for a player who sprints at the start (its role or its sprint-on-go flag) instead of a jump.
// The state system (CPlayerStateSys) resolves those when it is made and dispatches on the
// result; a target whose state class is not built yet is refused there.

#include "game/player/PLAYER_STATE.h"

enum class PlayerTransitionRule {
    ALWAYS,           // the row as it stands
    IF_TWO_JUMP,      // registered only when the player may double-jump
    GO_SPRINT_OR_JUMP // target: sprint for a player who sprints at the start, else the row's target
};

struct PlayerTransitionRow {
    const char* eventName;
    PlayerStateMask allowedFrom;
    PLAYER_STATE target;
    PlayerTransitionRule rule = PlayerTransitionRule::ALWAYS;
};

inline constexpr PlayerTransitionRow kPlayerTransitions[] = {
    {"jump", playerStates({PS_IDLE}), PS_JUMP},
    {"jumpEnd", playerStates({PS_JUMP, PS_TWO_JUMP}), PS_DROP},
    {"blockBounce", playerStates({PS_IDLE, PS_DROP}), PS_JUMP},
    {"blockSpring", playerStates({PS_IDLE, PS_JUMP, PS_DROP}), PS_SPRINT},
    {"sprintEnd", playerStates({PS_SPRINT}), PS_DROP},
    {"startSlideWay",
     allPlayerStatesBut(
         {PS_INIT, PS_DEAD, PS_SLIDE_WAY, PS_CONVERT_LAYER, PS_START, PS_AWARD_SPRINT, PS_DEAD_SPRINT}),
     PS_SLIDE_WAY},
    {"endSlideWay", playerStates({PS_SLIDE_WAY}), PS_SPRINT},
    {"startConvertLayer", allPlayerStatesBut({PS_INIT, PS_DEAD, PS_START, PS_DEAD_SPRINT}), PS_CONVERT_LAYER},
    {"endConvertLayer", playerStates({PS_CONVERT_LAYER}), PS_DROP},
    {"startBalloonMove",
     allPlayerStatesBut(
         {PS_INIT, PS_DEAD, PS_SLIDE_WAY, PS_CONVERT_LAYER, PS_START, PS_AWARD_SPRINT, PS_DEAD_SPRINT}),
     PS_BALLOON},
    {"endBalloonMove", playerStates({PS_BALLOON}), PS_DROP},
    {"startAwardSprint", allPlayerStatesBut({PS_INIT, PS_DEAD, PS_CONVERT_LAYER, PS_DEAD_SPRINT}),
     PS_AWARD_SPRINT},
    {"handTheRope",
     allPlayerStatesBut(
         {PS_INIT, PS_SPRINT, PS_DEAD, PS_CONVERT_LAYER, PS_START, PS_AWARD_SPRINT, PS_DEAD_SPRINT}),
     PS_HAND_ROPE},
    {"leaveRope", playerStates({PS_HAND_ROPE}), PS_JUMP},
    {"resurgence", playerStates({PS_DEAD}), PS_SPRINT},
    {"changeEndlessStage",
     allPlayerStatesBut({PS_INIT, PS_DEAD, PS_CONVERT_LAYER, PS_CHANGE_ENDLESS_STAGE, PS_DEAD_SPRINT}),
     PS_CHANGE_ENDLESS_STAGE},
    {"newStageStart", playerStates({PS_CHANGE_ENDLESS_STAGE}), PS_SPRINT},
    {"itemSprint", allPlayerStatesBut({PS_INIT, PS_DEAD, PS_CONVERT_LAYER, PS_DEAD_SPRINT}), PS_SPRINT},
    {"startSprint", playerStates({PS_START}), PS_SPRINT},
    {"dead", allPlayerStatesBut({PS_DEAD}), PS_DEAD},
    {"towJump", playerStates({PS_JUMP, PS_DROP, PS_AIR_STAY}), PS_TWO_JUMP,
     PlayerTransitionRule::IF_TWO_JUMP},
    {"go", playerStates({PS_START}), PS_JUMP, PlayerTransitionRule::GO_SPRINT_OR_JUMP},
    {"startDeadSprint", allPlayerStatesBut({PS_INIT}), PS_DEAD_SPRINT},
    {"deadSprintEnd", playerStates({PS_DEAD_SPRINT}), PS_DEAD},
    {"start", playerStates({PS_INIT}), PS_START},
};
