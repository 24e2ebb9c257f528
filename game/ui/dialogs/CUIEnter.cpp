/*
 * Runs the entry screen from its first showing to the change of scene. The init step loads the
 * title and wires the buttons; entering then opens the notice or, on the tutorial's sign-in step,
 * holds back the start button and polls each frame until the sign-in sheet is gone. A tap on the
 * button plays the closing animation, whose end leads to the menu scene. One-way flags keep the
 * tap, the guide request and the scene change from happening twice.
 */
#include "game/ui/dialogs/CUIEnter.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/StartScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

bool CUIEnter::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    if (vexa::Node* pos = getNodeChildRecursive("Node_armPos")) {
        if (vexa::SkeletonAnimation* title =
                vexa::SkeletonAnimation::createWithJsonFile(kTitleSkeleton, kTitleAtlas, 1.0f)) {
            title->setAnimation(0, kTitleAnimation, true);
            title->setCameraMask(kUiCameraFlag, true);
            pos->addChild(title);
        }
    }
    if (vexa::ui::Widget* enter = getWidget("Button_enter")) {
        // Stays null when the button has no such node or it is of another type; the tap then goes
        // to the menu without an animation. The pointer owns nothing.
        _startArm = dynamic_cast<vexa::Armature*>(vexa::ui::Helper::seekNodeByName(enter, kStartArmature));
        if (_startArm && _startArm->getAnimation()) _startArm->getAnimation()->play("state1");
        enter->addClickEventListener([this](vexa::Ref*) { onClickEnter(); });
    }
    bindButton("Button_qiandao", [] {
        if (CUISystem* ui = CUISystem::getInstance()) ui->showDialog(DT_QIANDAO);
    });
    // Asking sends the time request when no server time is known yet.
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) record->getCurTime();
    return true;
}

void CUIEnter::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    CtGuide* guide = CtGuide::getInstance();
    if (guide && !guide->isGuideing())
        if (CUISystem* ui = CUISystem::getInstance()) ui->showDialog(DT_NOTICE);
    // Outside the sign-in step no per-frame update is scheduled, so the button is left as the
    // layout made it.
    if (!guide || guide->getStep() != kSignInGuideStep) return;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (record && !record->isYetAttendance()) {
        // Today's sign-in comes first: the way on opens when the sheet has gone.
        if (vexa::ui::Widget* enter = getWidget("Button_enter")) enter->setTouchEnabled(false);
        if (vexa::Director* director = vexa::Director::peekInstance()) {
            // The queued call may run after the dialog was hidden, so it holds a reference and
            // asks again whether the dialog is shown and the sheet still closed.
            vexa::RefPtr<CUIEnter> self(this);
            director->getScheduler()->performFunctionInMainThread([self] {
                CUISystem* ui = CUISystem::getInstance();
                if (self->isShown() && ui && !ui->isDialogOpen(DT_QIANDAO)) ui->showDialog(DT_QIANDAO);
            });
        }
    } else {
        guide->setSmallStep(2);
    }
    if (vexa::Node* root = getRootNode()) root->schedule([this](float) { updateGuide(); }, kUpdateKey);
}

void CUIEnter::uiOnExit() {
    if (vexa::Node* root = getRootNode()) root->unschedule(kUpdateKey);
    CBaseUIDialog::uiOnExit();
}

void CUIEnter::updateGuide() {
    CtGuide* guide = CtGuide::getInstance();
    CUISystem* ui = CUISystem::getInstance();
    if (!guide || !ui || guide->getStep() != kSignInGuideStep) return;
    // The sheet may not be open (it is queued for the next frame at first, or could not be
    // made): the entry waits for nothing that is not on screen.
    if (_signInQueuedFrames < 2) {
        ++_signInQueuedFrames;
        return;
    }
    if (ui->isDialogOpen(DT_QIANDAO)) return;
    if (guide->getSmallStep() < 2) guide->setSmallStep(2);
    vexa::ui::Widget* enter = getWidget("Button_enter");
    if (!enter) return;
    enter->setTouchEnabled(true);
    // While another guide is open this returns without setting the flag, so the request is tried
    // again next frame.
    if (_guideOnEnter || guide->isGuideOpen()) return;
    _guideOnEnter = true;
    guide->setWantTouchButton(enter);
}

void CUIEnter::onClickEnter() {
    if (_entering) return;
    _entering = true;
    playSound(kEnterSound);
    vexa::ArmatureAnimation* anim = _startArm ? _startArm->getAnimation() : nullptr;
    // Without an armature, or when the animation cannot start, no completion event would come, so
    // the menu follows at once.
    if (!anim || !anim->play("state2", -1, 0)) {
        goToMenu();
        return;
    }
    anim->setMovementEventCallFunc(
        [this](vexa::Armature*, vexa::MovementEventType type, const std::string& name) {
            if (type == vexa::MovementEventType::COMPLETE && name == "state2") goToMenu();
        });
}

void CUIEnter::goToMenu() {
    if (_menuQueued) return;
    _menuQueued = true;
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(StartScene::createScene());
}
