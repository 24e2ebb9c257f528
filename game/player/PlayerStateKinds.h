#pragma once
// PlayerStateKinds: one row per PLAYER_STATE: its text and the function that makes its state
// object. Rows without a make function name values that are never a current state (init,
// idle, airStay) or states whose class is not built yet; the state system refuses a
// transition to them. The item sub-states share PS_ITEM_BUFF and are made by the global state
// (PlayerItemSubStates.h), never by a transition.

#include "game/player/PLAYER_STATE.h"
#include "game/player/states/CPlayerState_AwardSprint.h"
#include "game/player/states/CPlayerState_ConvertLayer.h"
#include "game/player/states/CPlayerState_Dead.h"
#include "game/player/states/CPlayerState_DeadSprint.h"
#include "game/player/states/CPlayerState_Drop.h"
#include "game/player/states/CPlayerState_HandShope.h"
#include "game/player/states/CPlayerState_Slideway.h"
#include "game/player/states/CPlayerState_Sprint.h"
#include "game/player/states/CPlayerState_Start.h"
#include "game/player/states/CPlayerState_TwoJump.h"
#include "game/player/states/CPlayerState_balloon.h"
#include "game/player/states/CPlayerState_changeEndlessStage.h"
#include "game/player/states/CPlayerState_jump.h"

class CPlayerState;

struct PlayerStateKind {
    PLAYER_STATE type;
    const char* text;        // "none" for the states without a name of their own
    CPlayerState* (*make)(); // null: no state object is made for this type
};

inline constexpr PlayerStateKind kPlayerStateKinds[] = {
    {PS_NONE, "none", nullptr},
    {PS_INIT, "init", nullptr},
    {PS_IDLE, "idle", nullptr},
    {PS_JUMP, "jump", &CPlayerState_jump::create},
    {PS_DROP, "drop", &CPlayerState_Drop::create},
    {PS_SPRINT, "sprint", &CPlayerState_Sprint::create},
    {PS_TWO_JUMP, "twoJump", &CPlayerState_TwoJump::create},
    {PS_DEAD, "dead", &CPlayerState_Dead::create},
    {PS_SLIDE_WAY, "slideWay", &CPlayerState_Slideway::create},
    {PS_CONVERT_LAYER, "convertlayer", &CPlayerState_ConvertLayer::create},
    {PS_ITEM_BUFF, "itemBuff", nullptr},
    {PS_BALLOON, "balloon", &CPlayerState_balloon::create},
    {PS_AIR_STAY, "airStay", nullptr},
    {PS_START, "start", &CPlayerState_Start::create},
    {PS_AWARD_SPRINT, "awardSprint", &CPlayerState_AwardSprint::create},
    {PS_HAND_ROPE, "none", &CPlayerState_HandShope::create},
    {PS_CHANGE_ENDLESS_STAGE, "none", &CPlayerState_changeEndlessStage::create},
    {PS_DEAD_SPRINT, "none", &CPlayerState_DeadSprint::create},
};

/** The row of type, or null for a value that is not a PLAYER_STATE. */
constexpr const PlayerStateKind* findPlayerStateKind(PLAYER_STATE type) {
    for (const PlayerStateKind& kind : kPlayerStateKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

/** The text of a state; "none" for a value not listed. */
constexpr const char* getPlayerStateText(PLAYER_STATE type) {
    const PlayerStateKind* kind = findPlayerStateKind(type);
    return kind ? kind->text : "none";
}
