#pragma once
// ShareConfirmation: the window's answer to a share request, a small modal box over the game
// window ("Share Hopla?" with Share and Cancel). While it is open the frames wait, as a phone
// game waits in the background while the share sheet is up.

struct SDL_Window;

namespace hoplahost {

/** Shows the box over window (may be null); true when the player chose Share. False also when
 *  no box could be shown. */
bool confirmShare(SDL_Window* window);

} // namespace hoplahost
