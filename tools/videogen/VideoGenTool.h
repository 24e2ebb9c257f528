#pragma once
// VideoGenTool: the command line of hopla-videogen.
//   hopla-videogen STORYBOARD.video OUT.mp4 [--stills DIR]
//       draws the storyboard's frames and encodes them as an MP4 file (MPEG-4 Part 2); with
//       --stills also writes one frame a second as DIR/still_SS.png, to look at
//   hopla-videogen --info FILE.mp4
//       decodes a video as the game does and prints width, height, frames and seconds on `out`
// Errors: one line on `err` (FILE:LINE for storyboard mistakes), no output file; status 1 for
// failures, 2 for bad usage.

#include <ostream>
#include <string>
#include <vector>

namespace videogen {

/** Runs the tool (args[0] is the program name); returns the exit status. */
int runVideoGenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace videogen
