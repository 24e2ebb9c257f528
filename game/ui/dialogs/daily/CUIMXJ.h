#pragma once
// CUIMXJ (dialog 16, "uiMXJ.csb"): the privilege. Plain mode (showMXJ) describes it ("img_mxj")
// over a dimmed screen; award mode (showGetAward), after the main menu collected the daily
// award, only pops up "Panel_getHint" for 1.5 s and fades it out. "Button_goLottery" leads to the
// lottery, whose free draw is the privilege's. Shown over the main menu; lives while shown.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

class CUIMXJ : public CBaseUIDialog {
public:
    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root",    "Panel_llll",   "img_mxj",
                                                   "Panel_getHint", "Button_close", "Button_goLottery",
                                                   "Text_gold",     "Text_power",   "Text_gem"};

    CUIMXJ() = default;
    ~CUIMXJ() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_MXJ; }
    bool init(const std::string& fileName) override;

    /** The description, the screen dimmed and its touches taken. */
    void showMXJ();
    /** The award pop-up alone: no dim, touches reach the menu; it fades after 1.5 s. */
    void showGetAward();
    /** True in award mode. */
    bool isAwardMode() const { return _awardMode; }

private:
    bool _awardMode = false;
};
