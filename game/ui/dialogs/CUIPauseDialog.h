#pragma once
// CUIPauseDialog (dialog 5, "uipauseDialog.csb"): the pause over a paused run. "Button_resume"
// closes it and starts the resume countdown (3, 2, 1, posted as event 1014 for the HUD, a
// second apart), after which the world resumes; "Button_restart" starts the level again when
// the player can pay the run; "Button_exitgame" leaves for the main menu. The countdown runs on
// the game scene under "gameResumeTimeScKey", so it outlives the dialog and goes with the
// scene; showing the pause again cancels a countdown that is still running.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

class CUIPauseDialog : public CBaseUIDialog {
public:
    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root",      "Button_resume", "Button_restart",
                                                   "Button_exitgame", "smoke_1_9",     "smoke_2_10"};

    static constexpr const char* kResumeKey = "gameResumeTimeScKey";
    /** Seconds counted down before the world resumes. */
    static constexpr int kResumeCount = 3;

    CUIPauseDialog() = default;
    ~CUIPauseDialog() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_PAUSE; }
    bool init(const std::string& fileName) override;
    /** Cancels a resume countdown that is still running. */
    void uiOnEnter() override;

    void onResume();
    void onRestart();
    void onExitGame();
    /** The resume countdown on the running scene: 1014 with 3 now, then 2, 1 and 0 a second
     *  apart; at 0 the world resumes (once). */
    static void startResumeCountdown();
};
