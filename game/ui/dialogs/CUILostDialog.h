#pragma once
// CUILostDialog (dialog 3, "uiLostDialog.csb"): a lost story run that may still be revived.
// The revive group ("settlement_4" and "Button_resurgence", with the price "x%d" in
// "BitmapFontLabel_needGem") shows while the level's time is not up; a revive that is paid
// closes the dialog and the run goes on, one that lacks gems says so. "Button_restart" starts
// the level again when the player can pay the run, "Button_closeGameWorld" leaves for the main
// menu; both report the lost run. The failure animation "ArmatureNode_fail" and "failed.ogg"
// greet the player. CUILostDialog2 is the same without the revive group.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

class CUILostDialog : public CBaseUIDialog {
public:
    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {
        "Panel_root",   "Button_restart",          "Button_closeGameWorld", "Button_resurgence",
        "settlement_4", "BitmapFontLabel_needGem", "ArmatureNode_fail"};

    CUILostDialog() = default;
    ~CUILostDialog() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_LOST; }
    bool init(const std::string& fileName) override;
    /** The failure animation ("state_1", then "state_2" looping) and "failed.ogg". */
    void uiOnEnter() override;

    void onResurgence();
    void onRestart();
    void onCloseGameWorld();
    /** True while the revive group is offered (the level's time is not up). */
    bool isReviveOffered() const { return _reviveOffered; }

protected:
    /** Shows the revive group with its price, or hides it when the time is up. */
    virtual void setUpRevive();

    bool _reviveOffered = false;
};
