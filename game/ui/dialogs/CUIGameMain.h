#pragma once
// CUIGameMain (dialog 2, "uiGameMain.csb"): the heads-up display over a run. This form shows
// the score ("LBL_bxf") and, in endless runs, the distance ("LBL_jl"); its full-screen touch
// area ("Panel_touch") posts the jump input (event 1007) on every touch-down without taking
// the touch; "Button_pause" pauses a running world and shows the pause dialog. Until the pause
// and result dialogs exist, the pause button and the end of a run (event 1008) lead back to
// the main menu. Lives in the game scene; updates every frame under "GAMEMAINUPDATE".

#include "game/app/IForUserLse.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/Ref.h"

namespace vexa {
class EventListenerTouchOneByOne;
} // namespace vexa

class CGameWorld;

class CUIGameMain : public CBaseUIDialog, public IForUserLse {
public:
    static constexpr const char* kUpdateKey = "GAMEMAINUPDATE";
    static constexpr const char* kBackToMenuKey = "GAMEMAIN_toMenu";
    /** Seconds between the end of a run and the way back to the menu, while there is no result
     *  dialog to show. */
    static constexpr float kBackToMenuDelay = 2.0f;

    CUIGameMain();
    ~CUIGameMain() override;

    // CBaseUIDialog
    int getDlgType() const override { return DT_GAME_MAIN; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    bool onUserEvent(USER_EVENTDATA e) override;

    /** "LBL_bxf": the score, "%d". */
    void setbxf(int score);
    /** "LBL_jl": the distance, "%d m" of floor(height / 10). */
    void setjl(float height);
    /** Per frame: the score and the distance from the player. */
    void update(float dt);

private:
    void onPause();
    /** Shows the result dialog of a run that ended, or goes back to the menu without one. */
    void onRunEnded(int gameState);
    void backToMenu();
    static CGameWorld* world();

    vexa::RefPtr<vexa::EventListenerTouchOneByOne> _touchListener; // on "Panel_touch"
};
