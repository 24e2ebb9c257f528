/*
 * Handles a lost run, from which the player can revive, restart or leave. init binds the buttons
 * and has setUpRevive decide whether a revive is offered; onResurgence relies on that stored
 * answer. Restarting and leaving both report the loss before handing over to rundialog, while a
 * successful revive just hides the dialog.
 */
#include "game/ui/dialogs/CUILostDialog.h"

#include "game/app/CGameStatis.h"
#include "game/player/CPlayer.h"
#include "game/ui/DialogWidgets.h"
#include "game/ui/dialogs/RunDialogActions.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CGameWorld.h"
#include "game/world/CResultCondition_Time.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <cstdio>

using namespace dialogwidgets;

namespace {

// The level's time is up: the elapsed time reached one of its time conditions' limits.
bool timeIsUp(CGameWorld* w) {
    const CGameResultChecker* c = w ? w->getResultChecker() : nullptr;
    if (!c) return false;
    // One reached limit is enough, and equality counts: with targets 60 and 90, a time of 60 is
    // already up.
    for (const CResultCondition* cond : c->getConditionVec(CResultCondition::TYPE_TIME))
        if (w->getThisGameUseTime() >= static_cast<const CResultCondition_Time*>(cond)->target) return true;
    return false;
}

void reportLost() {
    if (CGameWorld* w = rundialog::currentWorld())
        CGameStatis::tj_lostJQLevel(w->getLevelName(), w->getThisGameUseTime(), w->getReviveCount());
}

} // namespace

bool CUILostDialog::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    bindButton("Button_restart", [this] { onRestart(); });
    bindButton("Button_closeGameWorld", [this] { onCloseGameWorld(); });
    bindButton("Button_resurgence", [this] { onResurgence(); });
    setUpRevive();
    playOpenAnimation();
    return true;
}

void CUILostDialog::setUpRevive() {
    CGameWorld* w = rundialog::currentWorld();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    // Decided once, during init; without a world no revive is offered.
    _reviveOffered = w && !timeIsUp(w);
    for (const char* name : {"settlement_4", "Button_resurgence"}) {
        vexa::Node* n = getNodeChildRecursive(name);
        if (!n) continue;
        // Opacity 0 leaves the node in place and visible to the engine, so touches are switched
        // off separately below.
        n->setOpacity(_reviveOffered ? 255 : 0);
        if (auto* widget = dynamic_cast<vexa::ui::Widget*>(n)) widget->setTouchEnabled(_reviveOffered);
    }
    if (_reviveOffered && p) {
        char text[32];
        std::snprintf(text, sizeof text, "x%d", p->getResurgenceNeedGem());
        setText(getNodeChildRecursive("BitmapFontLabel_needGem"), text);
    }
}

void CUILostDialog::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    if (auto* fail = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_fail"))) {
        // Set before state_1 starts, so its completion leads into state_2. The name test keeps a
        // completion of state_2 from restarting it.
        fail->getAnimation()->setMovementEventCallFunc(
            [](vexa::Armature* a, vexa::MovementEventType type, const std::string& name) {
                if (type == vexa::MovementEventType::COMPLETE && name == "state_1")
                    a->getAnimation()->play("state_2", -1, 1);
            });
        fail->getAnimation()->play("state_1", -1, 0);
    }
    playSound("failed.ogg");
}

void CUILostDialog::onResurgence() {
    if (!_reviveOffered) return;
    CGameWorld* w = rundialog::currentWorld();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    if (!p) return;
    // The sign decides: positive closes the dialog, negative reports the lack of gems, and zero
    // leaves the dialog open unchanged.
    const int result = p->resurgence();
    if (result > 0) {
        hide(); // the player sprints out of death and the run goes on
    } else if (result < 0) {
        rundialog::refuseForLackOfGems();
    }
}

void CUILostDialog::onRestart() {
    // Reported first, because reportLost reads the level name, time and revive count from the
    // current world.
    reportLost();
    rundialog::restartLevel();
}

void CUILostDialog::onCloseGameWorld() {
    reportLost();
    rundialog::goToStartScene();
}
