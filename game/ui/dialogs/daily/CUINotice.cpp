/*
 * Closes a notice into the sign-in sheet, which opens only if today's sign-in is still untaken and
 * the sheet is not already up.
 */
#include "game/ui/dialogs/daily/CUINotice.h"

#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/CUISystem.h"

bool CUINotice::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    bindButton("Button_close", [this] { onClose(); });
    return true;
}

void CUINotice::onClose() {
    // hide() may release the last other reference to the notice.
    vexa::RefPtr<CUINotice> self(this);
    hide();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    CUISystem* ui = CUISystem::getInstance();
    if (record && ui && !record->isYetAttendance() && !ui->isDialogOpen(DT_QIANDAO))
        ui->showDialog(DT_QIANDAO);
}
