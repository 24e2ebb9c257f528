/*
 * Shows and banks the result of an endless run. The init method reads the figures from the front
 * world's player, fills the labels, and then writes the score and gold to the record, so the order
 * of reading and writing matters. Entering starts the trophy, and the two buttons hand over to the
 * rundialog functions.
 */
#include "game/ui/dialogs/CUIWujinDialog.h"

#include "game/app/CEventMgr.h"
#include "game/app/CFontNum_Roll.h"
#include "game/app/CGameStatis.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/DialogWidgets.h"
#include "game/ui/dialogs/RunDialogActions.h"
#include "game/world/CGameWorld_Endless.h"

#include "engine/action/ActionEase.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/scene/Node.h"

#include <cstdio>

using namespace dialogwidgets;

namespace {

void setNumber(vexa::Node* label, int n) {
    // 32 characters hold any 32-bit int: the longest, -2147483648, needs 11 and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%d", n);
    setText(label, text);
}

} // namespace

bool CUIWujinDialog::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    bindButton("Button_home", [this] { onHome(); });
    bindButton("Button_restart", [this] { onRestart(); });

    CGameWorld* w = rundialog::currentWorld();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // Without a world or player the run's figures fall back to 0 and the dialog still opens.
    _gold = p ? p->calculateGetGoldCoin() : 0;
    _totalScore = p ? p->calculateTotalScore() : 0;
    // Must be read before refreshHigestScoreOfEndLess below, or a record run would show its own
    // score as the previous best.
    _previousBest = record ? record->getHigestScoreOfEndless() : 0;
    setNumber(getNodeChildRecursive("lbl_jl"), p ? pixelHeight2m(p->getPlayerHeight()) : 0);
    setNumber(getNodeChildRecursive("lbl_goldCoin"), _gold);
    setNumber(getNodeChildRecursive("lbl_bx"), p ? p->getManifestationScore() : 0);
    setNumber(getNodeChildRecursive("LBL_lszg"), _previousBest);

    if (vexa::Node* total = getNodeChildRecursive("LBL_zf")) {
        // The label starts at 0 so that the layout's own text does not show before the roll's
        // first step.
        setNumber(total, 0);
        CFontNum_Roll* roll = CFontNum_Roll::create(0, _totalScore, kRollTime);
        // The ease makes the count run fast at first and settle gently on the total; kRollTime
        // stays the whole duration.
        vexa::EaseSineOut* eased = roll ? vexa::EaseSineOut::create(roll) : nullptr;
        if (eased) total->runAction(eased);
    }

    // The record is written while the dialog is built, so a second init for the same run would add
    // its gold again.
    if (record) {
        record->refreshHigestScoreOfEndLess(_totalScore);
        record->addGold(_gold);
    }
    // Sent after the record is written, so a listener that reads it finds this run's gold and
    // best.
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_ENDLESS_RUN_ENDED));
    // The cast gives null for a missing world or one of another type, and then no stage count is
    // reported.
    if (auto* endless = dynamic_cast<CGameWorld_Endless*>(w))
        CGameStatis::tj_endWjLevel(endless->getStageCount());
    playOpenAnimation();
    return true;
}

void CUIWujinDialog::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    if (auto* trophy = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_wj"))) {
        // Set before play, so that the end of "state_1" cannot be missed. The name check keeps
        // "state_2" from restarting itself.
        trophy->getAnimation()->setMovementEventCallFunc(
            [](vexa::Armature* a, vexa::MovementEventType type, const std::string& name) {
                if (type == vexa::MovementEventType::COMPLETE && name == "state_1")
                    a->getAnimation()->play("state_2", -1, 1);
            });
        trophy->getAnimation()->play("state_1", -1, 0);
    }
}

void CUIWujinDialog::onHome() {
    rundialog::goToStartScene();
}

void CUIWujinDialog::onRestart() {
    // Like every new run, the next endless run costs its power: without it the player is told so.
    rundialog::restartLevel();
}
