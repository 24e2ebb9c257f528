#pragma once
// The Back key of the entry and start scenes: releasing it opens the exit dialog (with the
// button click), unless the exit dialog is open already. Each scene adds the listener on
// entering the stage and removes it on leaving.

#include "engine/base/EventKeyboard.h"

namespace vexa {
class EventListenerKeyboard;
class Node;
} // namespace vexa

/** The handler: acts on the Back key only. */
void onSceneBackKeyReleased(vexa::EventKeyboard::KeyCode key);
/** A keyboard listener calling the handler, added with scene-graph priority on scene; the
 *  caller keeps it to remove it. Null when it could not be made. */
vexa::EventListenerKeyboard* addSceneBackKeyListener(vexa::Node* scene);
/** Removes a listener made by addSceneBackKeyListener (null is fine). */
void removeSceneBackKeyListener(vexa::EventListenerKeyboard* listener);
