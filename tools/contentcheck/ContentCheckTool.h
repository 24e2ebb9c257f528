#pragma once
// hopla-contentcheck: checks the levels, section layouts and sounds of a content folder as the
// game reads them (ContentChecker).
//
//   hopla-contentcheck [--res-dir DIR] [FILE...]
//
// With no FILE, every level under DIR/map, every section layout under DIR/mapSection and every
// sound of the game's sound table (GameSounds); a FILE
// is a content path (map/level_1-1.gmap or mapSection/x.csb). DIR defaults to the res/ folder of
// the source tree. Each problem goes to stderr as "PATH: what"; stdout gets one summary line.
// Exit status 0 when everything passes, 1 when a problem was found, 2 for bad usage.

#include <ostream>
#include <string>
#include <vector>

namespace contentcheck {

int runContentCheckTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace contentcheck
