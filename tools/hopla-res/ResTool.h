#pragma once
// ResTool: the commands of hopla-res. Creates no physics space, so results go to stdout.
// Each command is one entry of a table (name, operand count, handler); options are parsed
// once for all commands into ResToolOptions, so a new command or option is one more entry.

#include <ostream>
#include <string>
#include <vector>

namespace vexa {
class PlistNode;
}

namespace hoplares {

/** Runs one command; returns the exit status (0 ok, 1 failure, 2 bad usage). args[0] is the
 *  program name. */
int runResTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/** The JSON text of a property list tree, as `hopla-res dump` prints it (with a final line
 *  break). False, with a reason in error, when the tree holds something JSON cannot carry
 *  (a real that is not finite, a string that is not UTF-8). */
bool plistToJson(const vexa::PlistNode& node, std::string& out, std::string& error);

} // namespace hoplares
