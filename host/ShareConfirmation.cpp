/*
 * Puts the question in SDL's own modal message box and reduces its result to yes or no.
 */
#include "host/ShareConfirmation.h"

#include <SDL.h>

namespace hoplahost {

bool confirmShare(SDL_Window* window) {
    enum { CANCEL = 0, SHARE = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CANCEL, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, SHARE, "Share"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "Share Hopla";
    box.message = "Share Hopla with your friends?";
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    // Starts as Cancel, so the share goes ahead only when the box reports the Share button.
    int chosen = CANCEL;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return false;
    return chosen == SHARE;
}

} // namespace hoplahost
