#pragma once
// CUIWujinDialog (dialog 7, "uiWujinDialog.csb"): the result of an endless run. When it is
// built it shows the height reached, the gold earned, the score and the endless best as it was
// before this run, rolls the total score up from 0, keeps the total as the new best when it
// beats it, adds the gold to the record and reports the run (event 1027, the endless
// analytics). "Button_home" leaves for the main menu, "Button_restart" starts a new endless
// run when the player can pay it. The trophy "ArmatureNode_wj" greets the player.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <string>

class CUIWujinDialog : public CBaseUIDialog {
public:
    /** Seconds the total score takes to roll up from 0. */
    static constexpr float kRollTime = 1.4f;
    /** The nodes it looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root",      "Button_home", "Button_restart",
                                                   "ArmatureNode_wj", "LBL_zf",      "lbl_jl",
                                                   "lbl_goldCoin",    "lbl_bx",      "LBL_lszg"};

    CUIWujinDialog() = default;
    ~CUIWujinDialog() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_WUJIN; }
    /** The buttons and the run's figures; the best kept, the gold added, the run reported. */
    bool init(const std::string& fileName) override;
    /** The trophy: "state_1", then "state_2" looping. */
    void uiOnEnter() override;

    void onHome();
    void onRestart();

    /** The run's total score (what "LBL_zf" rolls up to). */
    int getTotalScore() const { return _totalScore; }
    /** The gold the run earned. */
    int getGold() const { return _gold; }
    /** The endless best before this run (what "LBL_lszg" shows). */
    int getPreviousBest() const { return _previousBest; }

private:
    int _totalScore = 0;
    int _gold = 0;
    int _previousBest = 0;
};
