#pragma once
// CUIMain (dialog 8, "uiMain.csb"): the main menu. This form lists the story levels of the
// first chapter ("Panel_level_%d" with their "Text_levelName"; those that do not ship show
// locked), marks the one selected (the newest level the record store reports, else the first),
// starts it with
// "Button_start" through a GameLoadingScene (or, without the run's power, shows the
// lack-of-resource dialog), and shows gold, gems and power, refreshed on
// event 1019. Lives in the start scene, which shows it and handles the Back key.

#include "game/app/IForUserLse.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <string>
#include <utility>
#include <vector>

class CUIMain : public CBaseUIDialog, public IForUserLse {
public:
    /** Level buttons the layout has ("Panel_level_1" ... ). */
    static constexpr int kLevelSlots = 9;

    CUIMain() = default;
    ~CUIMain() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_MAIN; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    bool onUserEvent(USER_EVENTDATA e) override;

    /** The numbers of gold, gems and power from the record store. */
    void refreshResInfo();
    /** Marks level "1-n" as selected (nothing for a level that does not ship). */
    void selectMap(const std::string& levelName);
    const std::string& getSelectedLevel() const { return _selected; }
    /** The file of a level name ("1-2" -> "map/level_1-2.gmap"). */
    static std::string levelPath(const std::string& levelName);
    /** Starts the selected level. */
    void onClickStart();

private:
    std::vector<std::pair<int, std::string>> _levels; // (slot, level name) of the levels shown
    std::string _selected;
};
