#pragma once
// CHostWindow: what the game may ask of the desktop window it runs in. The host installs its
// hooks when it opens a window and takes them away before the window goes; without them (a
// headless run, the tests) every question has its plain answer and every request does nothing.
// Main thread only: the host applies a request between frames, never inside one.

#include <functional>

class CHostWindow {
public:
    struct Hooks {
        std::function<bool()> isFullscreen;      // the window covers the screen
        std::function<void(bool)> setFullscreen; // asks for fullscreen on or off
    };

    /** The host's hooks (replacing earlier ones). */
    static void install(Hooks hooks);
    /** Takes the hooks away. */
    static void uninstall();
    /** True while a window's hooks are installed. */
    static bool hasWindow();
    /** The window is fullscreen; false without a window. */
    static bool isFullscreen();
    /** Asks for fullscreen on or off; nothing without a window. */
    static void setFullscreen(bool on);

private:
    static Hooks& hooks();
};
