#pragma once
// CUINotice (dialog 15, "uiNotice.csb"): the notice shown on the entry screen once the tutorial
// is over. It opens with its timeline's "open"; "Button_close" hides it and, when today's
// sign-in waits, opens the sign-in sheet. Lives while shown.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

class CUINotice : public CBaseUIDialog {
public:
    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root", "Button_close"};

    CUINotice() = default;
    ~CUINotice() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_NOTICE; }
    bool init(const std::string& fileName) override;

    /** "Button_close": the notice goes; the sign-in sheet follows while today's sign-in waits. */
    void onClose();
};
