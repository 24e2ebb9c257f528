/*
 * Keeps one set of window hooks in a function-local static and calls a hook only if it is set.
 */
#include "game/app/CHostWindow.h"

#include <utility>

CHostWindow::Hooks& CHostWindow::hooks() {
    static Hooks installed;
    return installed;
}

void CHostWindow::install(Hooks h) {
    hooks() = std::move(h);
}

void CHostWindow::uninstall() {
    hooks() = Hooks();
}

bool CHostWindow::hasWindow() {
    // The setFullscreen hook alone decides this.
    return static_cast<bool>(hooks().setFullscreen);
}

bool CHostWindow::isFullscreen() {
    const Hooks& h = hooks();
    return h.isFullscreen ? h.isFullscreen() : false;
}

void CHostWindow::setFullscreen(bool on) {
    const Hooks& h = hooks();
    if (h.setFullscreen) h.setFullscreen(on);
}
