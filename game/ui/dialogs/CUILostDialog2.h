#pragma once
// CUILostDialog2 (dialog 14, "uiLostDialog2.csb"): a lost story run with no revive left (the
// revives of the run are used up, or its time is up). Restart and leave as CUILostDialog.

#include "game/ui/dialogs/CUILostDialog.h"

class CUILostDialog2 : public CUILostDialog {
public:
    /** The nodes the dialog looks up in its layout (no revive group). */
    static constexpr const char* kLayoutNames[] = {"Panel_root", "Button_restart", "Button_closeGameWorld",
                                                   "ArmatureNode_fail"};

    CUILostDialog2() = default;
    ~CUILostDialog2() override = default;

    int getDlgType() const override { return DT_LOST2; }

protected:
    /** No revive group. */
    void setUpRevive() override {}
};
