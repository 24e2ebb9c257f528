/*
 * Gives the run dialogs one shared way to find, restart or leave the current run. A restart checks
 * the price first and then asks the game scene to start over; a refusal opens the lack-of-resource
 * dialog instead.
 */
#include "game/ui/dialogs/RunDialogActions.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/dialogs/CUILackRes.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

namespace rundialog {

CGameWorld* currentWorld() {
    CGameWorldMgr* worlds = CGameWorldMgr::_singleton;
    return worlds ? worlds->getFrontGameWorld() : nullptr;
}

bool canPayRun() {
    CGameWorld* w = currentWorld();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // No record means not payable; with no world the price of world type 1 is checked.
    return record && record->checkRunPower(w ? w->type() : 1) == PURCHASE_DONE;
}

bool restartLevel() {
    // The whole price of the new run, not merely some power: the world's start takes it.
    if (!canPayRun()) {
        refuseForLackOfPower();
        return false;
    }
    CSceneMgr* scenes = CSceneMgr::getInstance();
    // Null when there is no scene manager or the current scene is not a GameScene; the caller then
    // gets false without a refusal dialog.
    auto* scene = dynamic_cast<GameScene*>(scenes ? scenes->getCurScene() : nullptr);
    if (!scene) return false;
    scene->restart();
    return true;
}

void goToStartScene() {
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(StartScene::createScene());
}

void refuseForLackOfPower() {
    CUILackRes::showLack(PURCHASE_LACK_POWER);
}

void refuseForLackOfGems() {
    CUILackRes::showLack(PURCHASE_LACK_GEM);
}

} // namespace rundialog
