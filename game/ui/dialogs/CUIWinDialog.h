#pragma once
// CUIWinDialog (dialog 4, "uiWinDialog.csb"): a won story level. It adds the run's gold to the
// record when it is built, and on entering counts the run's stars (1 to 3, from the level's
// conditions: how much of a time limit was left, or how much of a collection goal was met),
// keeps the best, opens the next level, shows the score and the gold and plays the stars
// ("ArmatureNode_sl"). "Button_home" leaves for the main menu, "Button_restart" plays the level
// again (not an award level already starred), "Button_nextlevel" plays the next level, skipping
// award levels already starred. During the tutorial the guide points at the button to press.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <string>

class CGameWorld;

class CUIWinDialog : public CBaseUIDialog {
public:
    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root",     "Button_home",     "Button_nextlevel",
                                                   "Button_restart", "ArmatureNode_sl", "lbl_scroe",
                                                   "lbl_goldCoin"};

    CUIWinDialog() = default;
    ~CUIWinDialog() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_WIN; }
    /** The buttons and the stars, the run's gold added to the record, event 1026; the guide's
     *  button during the tutorial. */
    bool init(const std::string& fileName) override;
    /** "complete.ogg", the stars counted and kept, the next level opened, the figures shown and
     *  the run reported. */
    void uiOnEnter() override;

    void onHome();
    void onRestart();
    void onNextLevel();

    /** The stars a won run of world earns, 1 to 3. */
    static int countStars(CGameWorld* world);
    /** The level the next-level button plays after the level file from: from, or the first
     *  level after it along "NextLevelPath" that is not an award level already starred. "" when
     *  the walk comes to nothing (an empty or missing path, or a chain that runs in a circle):
     *  then the menu follows. Sets notOpen when the walk stops at a level not open yet. */
    static std::string nextLevelToPlay(const std::string& from, bool* notOpen = nullptr);

    /** The stars counted on entering (0 before). */
    int getStars() const { return _stars; }
    /** The gold the run earned. */
    int getGold() const { return _gold; }

private:
    int _stars = 0;
    int _gold = 0;
};
