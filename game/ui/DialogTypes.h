#pragma once
// DialogTypes: the dialog table, one row per dialog number: its class, its layout file, the
// scene the game shows it over and the function that makes it. CUISystem::getDlg, the
// `--dialog` switch of the host and the content checks read the rows; adding a dialog is adding
// its class and filling in its row's make function (and the names its class looks up in the
// layout). Types whose class is not built yet have no make function and are refused. Numbers 12
// and 22 are reserved and have no row.

#include <cstddef>
#include <span>

class CBaseUIDialog;

/** The dialog numbers. */
enum DIALOG_TYPE : int {
    DT_START = 1,             // CUIStart, the plain level list
    DT_GAME_MAIN = 2,         // CUIGameMain, the in-game HUD
    DT_LOST = 3,              // CUILostDialog, lost with a revive offer
    DT_WIN = 4,               // CUIWinDialog
    DT_PAUSE = 5,             // CUIPauseDialog
    DT_ENTER = 6,             // CUIEnter, the entry screen
    DT_WUJIN = 7,             // CUIWujinDialog, the endless result
    DT_MAIN = 8,              // CUIMain, the main menu
    DT_QIANDAO = 9,           // CUIQiandao, the sign-in sheet
    DT_SHOP = 10,             // CUIShop
    DT_TASK = 11,             // CUITask
    DT_LACK_RES = 13,         // CUILackRes
    DT_LOST2 = 14,            // CUILostDialog2, lost without a revive
    DT_NOTICE = 15,           // CUINotice
    DT_MXJ = 16,              // CUIMXJ, the privilege
    DT_LOTTERY = 17,          // CUILottery
    DT_ENDLESS_USE_ITEM = 18, // CUIEndlessUseItem
    DT_GUIDE = 19,            // CUIGuide, the tutorial overlay
    DT_VIDEO = 20,            // CUIVideo, the intro video
    DT_LOGO = 21,             // CUILogo
    DT_EXIT_GAME = 23,        // CUIExitGame
};

/** The scene a dialog is shown over in the game (and by `hopla --dialog`). */
enum class DialogStage {
    LOGO,         // LogoScene
    ENTRY,        // GameEnterScene
    MENU,         // StartScene, the main menu
    GAME,         // GameScene of the first story level
    GAME_ENDLESS, // GameScene of the endless map
};

struct DialogTypeRow {
    int type;
    const char* className;
    const char* layoutFile;
    DialogStage stage;
    /** A new dialog (one reference, owned by the caller, not yet initialised); null for a type
     *  not built yet. */
    CBaseUIDialog* (*make)();
    /** The nodes the class looks up by name in its layout (the content checker checks that the
     *  layout has each); empty for a class that lists none. */
    std::span<const char* const> layoutNames{};

    /** True when the type's class exists. */
    constexpr bool isBuilt() const { return make != nullptr; }
};

/** Every row, in number order. */
std::span<const DialogTypeRow> dialogTypeRows();
/** The row of a number, or null (reserved numbers and numbers outside the table). */
const DialogTypeRow* findDialogType(int type);
