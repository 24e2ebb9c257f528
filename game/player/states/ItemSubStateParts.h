#pragma once
// ItemSubStateParts: what the item sub-states share: reading their start event's map by key
// with a default, the effect armature each hangs on the player's render node (made once, by
// name), and their looping sounds. Main thread only.

#include "game/app/USER_EVENTDATA.h"

#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <string>

namespace vexa {
class Armature;
class Node;
} // namespace vexa

namespace itemstate {

/** An item's time left, seconds: counted down in double by each tick's dt, and up once within
 *  1e-6 s of nothing (as timers and actions count), so a 1 s item ends on its 30th tick. */
inline bool timeIsUp(double remaining) {
    return remaining <= 1e-6;
}

/** The event's data as a value map (an empty one for other data). */
const vexa::ValueMap& mapOf(const USER_EVENTDATA& e);
/** key of map when present (any number), else fallback. */
float floatOr(const vexa::ValueMap& map, const char* key, float fallback);
int intOr(const vexa::ValueMap& map, const char* key, int fallback);
bool boolOr(const vexa::ValueMap& map, const char* key, bool fallback);

/** How an effect armature hangs on the player. */
struct EffectLook {
    const char* childName; // its name under the parent ("effect_magnetArm")
    const char* file;      // the armature file, loaded when the armature is not yet known
    const char* armature;  // the armature's name in it
    vexa::Vec2 position;
    int zOrder;
    bool additive;
    float scale;
};

/** parent's child of look's name, made from look when there is none yet; null when the
 *  armature cannot be made (no such file or armature). */
vexa::Armature* showEffect(vexa::Node* parent, const EffectLook& look);
/** Removes parent's children of that name (nothing without a parent). */
void removeEffect(vexa::Node* parent, const char* childName);

/** Starts a looping effect sound; the voice's handle, 0 when none plays. */
unsigned int playLoop(const char* file);
/** Plays an effect once. */
void playOnce(const char* file);
/** Stops the voice and forgets its handle (nothing for 0). */
void stopSound(unsigned int& voice);

} // namespace itemstate
