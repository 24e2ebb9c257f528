#pragma once
// LevelViewer: the scene of `hopla --level PATH` until the game's own scenes exist: the world
// of one level file in a physics scene, started when the scene enters, with the view climbing
// by itself (the player node rises at a steady speed and the world scrolls after it), so that
// screenshots show the map. It also reports the run's figures for the run report.

#include "engine/base/Value.h"

#include <string>

namespace vexa {
class Scene;
}

namespace hoplahost {

/** The scene (autoreleased) showing the level file path (a content path found through the
 *  search paths); null with a one-line reason in *error when the level cannot be built. */
vexa::Scene* createLevelScene(const std::string& path, std::string* error);

/** The run figures of the level shown by the running scene ("level", "game_state",
 *  "height_m", "time_s", "layers", "sections", "coins", "coin_points", "items"); empty when no
 *  level is shown. */
vexa::ValueMap levelRunFigures();

} // namespace hoplahost
