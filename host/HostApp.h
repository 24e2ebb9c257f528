#pragma once
// HostApp: the desktop program around the game. Parses the command line, wires the
// engine's backends (window or offscreen, audio or silence), runs the frame loop and writes
// the run's outputs (screenshots, report). main() only calls runHost.

#include <string>
#include <vector>

namespace hoplahost {

/** Runs the program; returns the process exit status (0 ok, 1 failure, 2 bad usage). */
int runHost(const std::vector<std::string>& args);

} // namespace hoplahost
