#pragma once
// FontGenTool: the command line of hopla-fontgen.
//   hopla-fontgen [--font-dir DIR] CONFIG.txt OUT    writes OUT.fnt and OUT.png
// Errors: one line on `err`; status 1 for failures (bad configuration, missing face or glyph,
// unwritable output), 2 for bad usage.

#include <ostream>
#include <string>
#include <vector>

namespace fontgen {

/** Runs the tool (args[0] is the program name); returns the exit status. */
int runFontGenTool(const std::vector<std::string>& args, std::ostream& err);

} // namespace fontgen
