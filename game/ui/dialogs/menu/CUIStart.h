#pragma once
// CUIStart (dialog 1, "test_startUi.csb"): the plain level list, every level of the level table
// in order, one row each ("Text_levelName"; "button_start" runs the level through a loading
// scene). Rows are clones of the list's first row. A level whose file does not ship yet shows
// its row dimmed and cannot be started. "Button_close" hides the list.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <string>
#include <vector>

class CUIStart : public CBaseUIDialog {
public:
    /** The nodes the list looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root", "ListView_levels", "Text_levelName",
                                                   "button_start", "Button_close"};

    CUIStart() = default;
    ~CUIStart() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_START; }
    bool init(const std::string& fileName) override;

    /** The level names of the rows, in order. */
    const std::vector<std::string>& getRowLevels() const { return _rowLevels; }
    /** Starts the level of row index (nothing for a level that does not ship). */
    void startRow(std::size_t index);

private:
    std::vector<std::string> _rowLevels;
    std::vector<std::string> _rowPaths;
};
