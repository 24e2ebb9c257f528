#pragma once
// LayoutCompilerTool: the command line of hopla-layoutc, the layout compiler and checker.
//   hopla-layoutc compile SRC.layout OUT.csb
//   hopla-layoutc check FILE.csb [--require NAME]... [--names LIST] [--res-dir DIR]
//   hopla-layoutc names FILE.csb
// compile writes the .csb (only when it changed, so timestamps stay put); check loads a
// compiled layout as the game would and prints, one a line on stdout, each required name the
// layout lacks and (with --res-dir) each file it names that does not exist there. Errors: one
// line on stderr; status 1 for a failed compile or check, 2 for bad usage.

#include <string>
#include <vector>

namespace layoutc {

/** Runs the tool on argv (argv[0] skipped); out and err collect what goes to stdout and stderr. */
int runLayoutCompiler(const std::vector<std::string>& args, std::string& out, std::string& err);

/** The names of a names list: one a line, blank lines and '#' comments skipped. */
std::vector<std::string> parseNamesList(const std::string& text);

} // namespace layoutc
