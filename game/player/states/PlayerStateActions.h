#pragma once
// PlayerStateActions: what the movement states share. A state moves the player by one tagged
// action on its render node, wrapped in a speed action at the player's time speed, so that a
// time speed change reaches the running move by its tag; the move's end is a player event
// sent from the action through a weak handle (a player that left its world gets nothing).

#include "game/app/USER_EVENTDATA.h"

#include <string>

namespace vexa {
class ActionInterval;
class FiniteTimeAction;
class Speed;
class Value;
} // namespace vexa

class CPlayer;

namespace playerstate {

/** Seconds to cover distance at speed: 0 when speed is 0, or when the quotient is negative or
 *  not a finite number (a role record with a zero speed makes an instant move, not an endless
 *  one). */
float travelTime(float distance, float speed);

/** Stops the action tagged tag on the player's render node, then runs inner there wrapped in a
 *  speed action at the player's time speed, tagged tag. Returns the speed action (owned by the
 *  node's actions), null without a player, a node or an action. */
vexa::Speed* runTimedAction(CPlayer* player, vexa::ActionInterval* inner, int tag);

/** Sets the rate of the speed action tagged tag to the player's time speed; false when none
 *  runs. */
bool retimeAction(CPlayer* player, int tag);

/** Stops the action tagged tag on the player's render node (nothing without one). */
void stopTaggedAction(CPlayer* player, int tag);

/** An instant action that sends the player event name (no data) while the player is in its
 *  world. */
vexa::FiniteTimeAction* sendLater(CPlayer* player, const std::string& name);

/** Plays a sound effect once (nothing without audio); returns its voice, 0 when none plays. */
unsigned int playSound(const char* file);

/** Loads an armature file now unless it is loaded already; false when it cannot be. */
bool loadArmatureNow(const std::string& file);

/** Posts a UEC_GAME event with data on the bus at once. */
void postGameEvent(int code, const vexa::Value& data);

} // namespace playerstate
