#pragma once
// SfxGenTool: the command line of hopla-sfxgen.
//   hopla-sfxgen RECIPE.txt OUT.ogg   synthesises the recipe into an Ogg Vorbis file
//   hopla-sfxgen --info FILE.ogg      prints rate, channels, samples, seconds and peak on `out`
// Errors: one line on `err` (with FILE:LINE for recipe mistakes); status 1 for failures, 2 for
// bad usage.

#include <ostream>
#include <string>
#include <vector>

namespace sfxgen {

/** Runs the tool (args[0] is the program name); returns the exit status. */
int runSfxGenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace sfxgen
