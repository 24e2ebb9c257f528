/*
 * Handles the pause dialog's buttons and hands the resume over to a timer on the running scene.
 * onResume hides the dialog and starts the countdown, which posts the remaining count and wakes
 * the world at zero if it is still paused. uiOnEnter removes that timer by its key, so a pause
 * opened during a countdown is not ended by the earlier resume.
 */
#include "game/ui/dialogs/CUIPauseDialog.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/ui/dialogs/RunDialogActions.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <memory>

namespace {

void postCount(int n) {
    if (CEventMgr* bus = CEventMgr::_singleton)
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_COUNTDOWN, vexa::Value(n)));
}

vexa::Scene* runningScene() {
    CSceneMgr* scenes = CSceneMgr::getInstance();
    return scenes ? scenes->getCurScene() : nullptr;
}

} // namespace

bool CUIPauseDialog::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    bindButton("Button_resume", [this] { onResume(); });
    bindButton("Button_restart", [this] { onRestart(); });
    bindButton("Button_exitgame", [this] { onExitGame(); });
    for (const char* smoke : {"smoke_1_9", "smoke_2_10"})
        if (vexa::Node* n = getNodeChildRecursive(smoke)) n->setLocalZOrder(-100);
    playOpenAnimation();
    return true;
}

void CUIPauseDialog::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    if (vexa::Scene* scene = runningScene()) scene->unschedule(kResumeKey);
}

void CUIPauseDialog::onResume() {
    // Holds a reference across hide(), which can let go of the dialog while this handler is still
    // running.
    vexa::RefPtr<CUIPauseDialog> self(this);
    hide();
    startResumeCountdown();
}

void CUIPauseDialog::startResumeCountdown() {
    vexa::Scene* scene = runningScene();
    if (!scene) return;
    // Removes a countdown already running under this key, so that two never count side by side.
    scene->unschedule(kResumeKey);
    postCount(kResumeCount);
    // The count is shared with the callback because this function returns before the first tick.
    // Starting at 3, the ticks post 2, 1 and 0, so the world resumes on the third tick.
    auto left = std::make_shared<int>(kResumeCount);
    // The world is kept as a handle, not a raw pointer, and is looked up again at zero.
    CWorldObjectHandle<CGameWorld> world(rundialog::currentWorld());
    vexa::Node* owner = scene;
    owner->schedule(
        [left, world, owner](float) {
            --*left;
            postCount(*left);
            if (*left > 0) return;
            owner->unschedule(kResumeKey);
            if (CGameWorld* w = world.get(); w && w->isPaused()) w->resume();
        },
        1.0f, kResumeKey);
}

void CUIPauseDialog::onRestart() {
    rundialog::restartLevel();
}

void CUIPauseDialog::onExitGame() {
    // The exit is reported before the scene change, while the world's type and level name can
    // still be read.
    if (CGameWorld* w = rundialog::currentWorld()) CGameStatis::tj_exitLevel(w->type(), w->getLevelName());
    rundialog::goToStartScene();
}
