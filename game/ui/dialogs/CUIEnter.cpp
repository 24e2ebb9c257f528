#include "game/ui/dialogs/CUIEnter.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/StartScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/SkeletonAnimation.h"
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
}

void CUIEnter::onClickEnter() {
    if (_entering) return;
    _entering = true;
    playSound(kEnterSound);
    vexa::ArmatureAnimation* anim = _startArm ? _startArm->getAnimation() : nullptr;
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
