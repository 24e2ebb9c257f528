#include "game/ui/dialogs/RunDialogActions.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

namespace rundialog {

namespace {

void refuse() {
    // The lack-of-resource dialog joins here when it exists; the refusal sounds meanwhile.
    CBaseUIDialog::playSound("wrong.ogg");
}

} // namespace

CGameWorld* currentWorld() {
    CGameWorldMgr* worlds = CGameWorldMgr::_singleton;
    return worlds ? worlds->getFrontGameWorld() : nullptr;
}

bool canPayRun() {
    CGameWorld* w = currentWorld();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const int cost = w && w->type() == 2 ? 2 : 1;
    return record && record->getPower() >= cost;
}

bool restartLevel() {
    // The whole price of the new run, not merely some power: the world's start takes it.
    if (!canPayRun()) {
        refuseForLackOfPower();
        return false;
    }
    CSceneMgr* scenes = CSceneMgr::getInstance();
    auto* scene = dynamic_cast<GameScene*>(scenes ? scenes->getCurScene() : nullptr);
    if (!scene) return false;
    scene->restart();
    return true;
}

void goToStartScene() {
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(StartScene::createScene());
}

void refuseForLackOfPower() {
    refuse();
}

void refuseForLackOfGems() {
    refuse();
}

} // namespace rundialog
