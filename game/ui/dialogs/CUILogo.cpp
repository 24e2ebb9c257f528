#include "game/ui/dialogs/CUILogo.h"

#include "game/app/CEventMgr.h"
#include "game/app/CResMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

bool CUILogo::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    if (vexa::Node* logo = getNodeChildRecursive("Image_logo")) logo->setVisible(true);
    playOpenAnimation();
    return true;
}

void CUILogo::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    vexa::Node* root = getRootNode();
    root->scheduleOnce(
        [this](float) {
            _delayOver = true;
            tryEnter();
        },
        kLogoSeconds, kDelayKey);
    // Asked once, on the main thread after the logo entered: a time the record store already
    // knows opens the gate at once (asking also sends the first time request).
    root->scheduleOnce(
        [this](float) {
            CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
            if (record && record->getCurTime() != 0) initData();
        },
        0.0f, kTimeCheckKey);
}

void CUILogo::uiOnExit() {
    dropUserEventLse();
    CBaseUIDialog::uiOnExit();
}

bool CUILogo::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() != UEC_GAME) return false;
    const int code = e.getEventCodeInt();
    if (code == UEV_GAME_TIME_KNOWN || (code == UEV_GAME_TIME_FAILED && e.getEventData().asInt() >= 1)) {
        initData();
        return true;
    }
    return false;
}

void CUILogo::initData() {
    if (_dataReady) return;
    _dataReady = true;
    if (CResMgr* res = CResMgr::getInstance()) res->init();
    tryEnter();
}

void CUILogo::tryEnter() {
    if (_dataReady && _delayOver && !_entering) enter();
}

void CUILogo::enter() {
    _entering = true;
    // Out of the current call stack (a bus broadcast or a timer): the next frame builds and
    // runs the entry scene.
    vexa::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runAfterLaunch();
    });
}
