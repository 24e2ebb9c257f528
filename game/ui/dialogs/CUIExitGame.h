#pragma once
// CUIExitGame (dialog 23, "uiCloseGame.csb"): asks whether to leave the game. "Button_yes"
// ends the program (the director's end, after this frame); "Button_no" hides the dialog. Shown
// by the Back key on the entry and start scenes, at most one at a time.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

class CUIExitGame : public CBaseUIDialog {
public:
    CUIExitGame() = default;
    ~CUIExitGame() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_EXIT_GAME; }
    bool init(const std::string& fileName) override;
};
