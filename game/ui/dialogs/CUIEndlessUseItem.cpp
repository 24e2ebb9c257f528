#include "game/ui/dialogs/CUIEndlessUseItem.h"

#include "game/player/CPlayer.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogWidgets.h"
#include "game/ui/dialogs/RunDialogActions.h"
#include "game/world/CGameWorld_Endless.h"

#include "engine/scene/Node.h"

#include <cmath>
#include <cstdio>

using namespace dialogwidgets;

bool CUIEndlessUseItem::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    bindButton("Button_yes", [this] { onYes(); });
    bindButton("Button_no", [this] { onNo(); });
    changeType(_type);
    playOpenAnimation();
    return true;
}

void CUIEndlessUseItem::changeType(TYPE mode) {
    _type = mode;
    const bool sprint = mode == TYPE_END_SPRINT;
    setShown(getNodeChildRecursive("Text_word_endSprint"), sprint);
    setShown(getNodeChildRecursive("Image_endSprint"), sprint);
    setShown(getNodeChildRecursive("Image_jieli"), !sprint);
    setShown(getNodeChildRecursive("Text_word_jieli"), !sprint);
}

void CUIEndlessUseItem::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    _timeLeft = kCountdown;
    countDown(0.0f);
    // The root holds the callback; a hidden dialog's root leaves the stage and stops it too.
    getRootNode()->schedule([this](float dt) { countDown(dt); }, kUpdateKey);
}

void CUIEndlessUseItem::uiOnExit() {
    getRootNode()->unschedule(kUpdateKey);
    CBaseUIDialog::uiOnExit();
}

void CUIEndlessUseItem::countDown(float dt) {
    _timeLeft -= dt;
    if (_timeLeft <= 0.0f) {
        getRootNode()->unschedule(kUpdateKey);
        showResult();
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::ceil(_timeLeft)));
    setText(getNodeChildRecursive("Text_time"), text);
}

void CUIEndlessUseItem::showResult() {
    vexa::RefPtr<CUIEndlessUseItem> self(this); // hide() may let the last reference go
    if (CUISystem* ui = CUISystem::getInstance()) ui->showDialog(DT_WUJIN);
    hide();
}

void CUIEndlessUseItem::onYes() {
    CGameWorld* w = rundialog::currentWorld();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!p || !record || record->getItemNum(GIT_RESURGENCE) <= 0) return;
    vexa::RefPtr<CUIEndlessUseItem> self(this);
    if (p->resurgence() > 0) hide(); // the player sprints out of death and the run goes on
}

void CUIEndlessUseItem::onNo() {
    auto* endless = dynamic_cast<CGameWorld_Endless*>(rundialog::currentWorld());
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    vexa::RefPtr<CUIEndlessUseItem> self(this);
    if (endless && !endless->isEndSprintUsed() && record && record->isSelectItem(GIT_END_SPRINT) &&
        record->getItemNum(GIT_END_SPRINT) > 0) {
        // The closing sprint instead of the revive; when the player cannot take it, the offer
        // stays until its time is up.
        if (endless->endSprint()) hide();
        return;
    }
    showResult();
}
