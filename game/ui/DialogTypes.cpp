/*
 * Holds the constant table that ties a dialog number to its class, layout, stage and maker, and
 * answers lookups in it. A caller finds a row by its number, calls make for a bare object and then
 * runs init on it with the row's layout file, as CUISystem::getDlg does. The table is fixed at
 * compile time, so the row pointers and the span handed out stay valid for the whole run.
 */
#include "game/ui/DialogTypes.h"

#include "game/ui/dialogs/CUIEndlessUseItem.h"
#include "game/ui/dialogs/CUIEnter.h"
#include "game/ui/dialogs/CUIExitGame.h"
#include "game/ui/dialogs/CUIGameMain.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/ui/dialogs/CUILackRes.h"
#include "game/ui/dialogs/CUILogo.h"
#include "game/ui/dialogs/CUILostDialog.h"
#include "game/ui/dialogs/CUILostDialog2.h"
#include "game/ui/dialogs/CUIPauseDialog.h"
#include "game/ui/dialogs/CUIShop.h"
#include "game/ui/dialogs/CUIVideo.h"
#include "game/ui/dialogs/CUIWinDialog.h"
#include "game/ui/dialogs/CUIWujinDialog.h"
#include "game/ui/dialogs/daily/CUILottery.h"
#include "game/ui/dialogs/daily/CUIMXJ.h"
#include "game/ui/dialogs/daily/CUINotice.h"
#include "game/ui/dialogs/daily/CUIQiandao.h"
#include "game/ui/dialogs/daily/CUITask.h"
#include "game/ui/dialogs/menu/CUIMain.h"
#include "game/ui/dialogs/menu/CUIStart.h"

#include <new>

namespace {

// Instantiated once per dialog class, which gives each row a plain function pointer to store. When
// memory runs out the result is null instead of std::bad_alloc, so callers must check it.
template <class T>
CBaseUIDialog* make() {
    return new (std::nothrow) T();
}

using S = DialogStage;

// Values follow the field order of DialogTypeRow; a row that ends after make, such as DT_ENTER's,
// gets an empty layoutNames from the member's default. Since the table is constexpr, each
// kLayoutNames used here must be usable at compile time. A number is not an index: DT_LACK_RES is
// 13 but sits at index 11, because 12 has no row.
constexpr DialogTypeRow kRows[] = {
    {DT_START, "CUIStart", "test_startUi.csb", S::MENU, make<CUIStart>, CUIStart::kLayoutNames},
    {DT_GAME_MAIN, "CUIGameMain", "uiGameMain.csb", S::GAME, make<CUIGameMain>, CUIGameMain::kLayoutNames},
    {DT_LOST, "CUILostDialog", "uiLostDialog.csb", S::GAME, make<CUILostDialog>, CUILostDialog::kLayoutNames},
    {DT_WIN, "CUIWinDialog", "uiWinDialog.csb", S::GAME, make<CUIWinDialog>, CUIWinDialog::kLayoutNames},
    {DT_PAUSE, "CUIPauseDialog", "uipauseDialog.csb", S::GAME, make<CUIPauseDialog>,
     CUIPauseDialog::kLayoutNames},
    {DT_ENTER, "CUIEnter", "enterUi.csb", S::ENTRY, make<CUIEnter>},
    {DT_WUJIN, "CUIWujinDialog", "uiWujinDialog.csb", S::GAME_ENDLESS, make<CUIWujinDialog>,
     CUIWujinDialog::kLayoutNames},
    {DT_MAIN, "CUIMain", "uiMain.csb", S::MENU, make<CUIMain>, CUIMain::kLayoutNames},
    {DT_QIANDAO, "CUIQiandao", "uiQiandao.csb", S::ENTRY, make<CUIQiandao>, CUIQiandao::kLayoutNames},
    {DT_SHOP, "CUIShop", "uiShop.csb", S::MENU, make<CUIShop>},
    {DT_TASK, "CUITask", "uiTask.csb", S::MENU, make<CUITask>, CUITask::kLayoutNames},
    {DT_LACK_RES, "CUILackRes", "uiLackRes.csb", S::MENU, make<CUILackRes>},
    {DT_LOST2, "CUILostDialog2", "uiLostDialog2.csb", S::GAME, make<CUILostDialog2>,
     CUILostDialog2::kLayoutNames},
    {DT_NOTICE, "CUINotice", "uiNotice.csb", S::ENTRY, make<CUINotice>, CUINotice::kLayoutNames},
    {DT_MXJ, "CUIMXJ", "uiMXJ.csb", S::MENU, make<CUIMXJ>, CUIMXJ::kLayoutNames},
    {DT_LOTTERY, "CUILottery", "uiLottery.csb", S::MENU, make<CUILottery>, CUILottery::kLayoutNames},
    {DT_ENDLESS_USE_ITEM, "CUIEndlessUseItem", "uiEndlessUseItem.csb", S::GAME_ENDLESS,
     make<CUIEndlessUseItem>, CUIEndlessUseItem::kLayoutNames},
    {DT_GUIDE, "CUIGuide", "uiGuide.csb", S::GAME, make<CUIGuide>},
    {DT_VIDEO, "CUIVideo", "uiVideo.csb", S::ENTRY, make<CUIVideo>},
    {DT_LOGO, "CUILogo", "uiLogo.csb", S::LOGO, make<CUILogo>},
    {DT_EXIT_GAME, "CUIExitGame", "uiCloseGame.csb", S::ENTRY, make<CUIExitGame>},
};

} // namespace

std::span<const DialogTypeRow> dialogTypeRows() {
    return kRows;
}

// Compares the type of each row in turn, so gaps in the numbering do no harm: 12 matches nothing
// and falls through to null. If two rows shared a number, the first would hide the second.
const DialogTypeRow* findDialogType(int type) {
    for (const DialogTypeRow& row : kRows)
        if (row.type == type) return &row;
    return nullptr;
}
