/*
 * Sets up the question whether to leave the game; the buttons are wired only once the layout has
 * loaded.
 */
#include "game/ui/dialogs/CUIExitGame.h"

#include "engine/base/Director.h"

bool CUIExitGame::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    bindButton("Button_yes", [] { vexa::Director::getInstance()->end(); });
    bindButton("Button_no", [this] { hide(); });
    return true;
}
