#pragma once
// WindowHost: hopla in a real window. Opens a portrait window that fits the display, draws
// through the window renderer, turns mouse, touch, keys and a game controller into engine
// input, paces the frames to a 1/30 s tick (the game slows down rather than taking a bigger
// step when the machine falls behind), and pauses the game and its sound while the window is
// in the background. F11 toggles fullscreen, and so does the game's settings switch (the hooks
// of CHostWindow, carried out between frames).

#include "host/CommandLine.h"

namespace hoplahost {

/** Runs the game in a window; the exit status (1 with one line on stderr when there is no
 *  display). */
int runWindowed(const HostOptions& opt);

} // namespace hoplahost
