#pragma once
// PlayerEventTable: how the player turns the events that reach it (direct events from blocks,
// monsters, items and projectiles, and the bus classes it listens to) into named player
// events for its state machine and into its own tallies. One row per event class and code:
// the player event name it becomes, what the player does, and what the event's data is.
// CPlayer::onUserEvent looks a row up and acts on it; an event without a row is ignored.

#include "game/app/USER_EVENT_C.h"
#include "game/app/UserEventCodes.h"

#include "engine/base/Value.h"

/** What the player does with an event. */
enum class PlayerEventAction {
    STATE_EVENT,   // sends the row's name to the state machine
    STAMP,         // adds the row's score (the stamping role's score for role type 4), then the name
    USE_ITEM,      // uses the item the data points at
    ADD_SCORE,     // adds the data to the manifestation score
    GLOWWORM,      // counts one glow-worm
    TIME_SPEED,    // offers the name to the state system, then the skeleton takes the time speed
    AIR_JUMP_RULE, // a state was entered: the air-jump counter rule
    CODE_IS_NAME,  // the code is the name of the player event
};

/** What the event's data is, and what the state machine is handed with the name. */
enum class PlayerEventPayload {
    EVENT,  // the event itself, with its data, goes on with the name
    EMPTY,  // an empty event goes on with the name
    ITEM,   // the data is a CGameItem pointer (CGameItem::toEventData)
    NUMBER, // the data is a number
    NONE,   // the data is not read
};

/** A row that matches every code of its class. */
inline constexpr int kAnyPlayerEventCode = -1;

struct PlayerEventRow {
    USER_EVENT_C eventClass;
    int code;         // kAnyPlayerEventCode: every code of the class
    const char* name; // the player event; null where the action needs none
    PlayerEventAction action;
    PlayerEventPayload payload;
    int score = 0;          // STAMP: points
    int stampRoleScore = 0; // STAMP: points for role type 4
};

inline constexpr PlayerEventRow kPlayerEventRows[] = {
    {UEC_BLOCK, UEV_BLOCK_FLOOR, "blockBounce", PlayerEventAction::STATE_EVENT, PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_PEDAL_LAND, "blockBounce", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_SPRING, "blockSpring", PlayerEventAction::STATE_EVENT, PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_STOVE_SHOVE, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_THORN_BALL, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_THORN, "playerHurt", PlayerEventAction::STATE_EVENT, PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_SLIDEWAY_BEGIN, "startSlideWay", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_SLIDEWAY_SEPARATE, "outSlideWay", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_SLIDEWAY_END, "endSlideWay", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_CONVERT_LAYER, "startConvertLayer", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_GOLD_COIN, "getTheGoldCoin", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_BLOCK, UEV_BLOCK_ITEM, nullptr, PlayerEventAction::USE_ITEM, PlayerEventPayload::ITEM},
    {UEC_BLOCK, UEV_BLOCK_COIN_GROUP_DONE, nullptr, PlayerEventAction::ADD_SCORE, PlayerEventPayload::NUMBER},
    {UEC_BLOCK, UEV_BLOCK_SHAKE_ROPE, "handTheRope", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_MONSTER, UEV_MONSTER_MOVE_ON_PEDAL, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_MONSTER, UEV_MONSTER_BOMB_STAMP, "blockBounce", PlayerEventAction::STAMP, PlayerEventPayload::EVENT,
     15, 16},
    {UEC_MONSTER, UEV_MONSTER_BOMB_HIT, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_MONSTER, UEV_MONSTER_GLOWWORM, nullptr, PlayerEventAction::GLOWWORM, PlayerEventPayload::NONE},
    {UEC_MONSTER, UEV_MONSTER_BOSS, "playerHurt", PlayerEventAction::STATE_EVENT, PlayerEventPayload::EVENT},
    {UEC_MONSTER, UEV_MONSTER_FLY_STAMP, "blockBounce", PlayerEventAction::STAMP, PlayerEventPayload::EVENT,
     20, 22},
    {UEC_MONSTER, UEV_MONSTER_FLY_HIT, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_MONSTER, UEV_MONSTER_CABRITE, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_GAME, UEV_GAME_TIME_SPEED_CHANGE, "Event_timeSpeedChange", PlayerEventAction::TIME_SPEED,
     PlayerEventPayload::EVENT},
    {UEC_GAME, UEV_GAME_JUMP_INPUT, "towJump", PlayerEventAction::STATE_EVENT, PlayerEventPayload::EMPTY},
    {UEC_PLAYER_STATE, UEV_PLAYER_STATE_ENTER, nullptr, PlayerEventAction::AIR_JUMP_RULE,
     PlayerEventPayload::NONE},
    {UEC_OBJECT, UEV_OBJECT_AEROLITE, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_OBJECT, UEV_OBJECT_BOSS_BULLET, "playerHurt", PlayerEventAction::STATE_EVENT,
     PlayerEventPayload::EVENT},
    {UEC_NAMED, kAnyPlayerEventCode, nullptr, PlayerEventAction::CODE_IS_NAME, PlayerEventPayload::EVENT},
};

/** The row for an event of class eventClass with code, or null. A class's any-code row
 *  matches every code; other rows match an integer code equal to theirs. */
const PlayerEventRow* findPlayerEventRow(USER_EVENT_C eventClass, const vexa::Value& code);
