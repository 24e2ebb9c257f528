#pragma once
// ResTool: the commands of hopla-res. Creates no physics space, so results go to stdout.

#include <ostream>
#include <string>
#include <vector>

namespace hoplares {

/** Runs one command; returns the exit status (0 ok, 1 failure, 2 bad usage). */
int runResTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace hoplares
