#pragma once
// RunDialogFixture: a launched game (past the tutorial unless a test sets the step) running the
// game scene of a story level, with its HUD. It remembers every dialog shown (event 1017) and
// finds nodes in the interface, so the HUD and the pause and result dialogs can be driven by
// their buttons and by the events they hear.

#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameScene.h"
#include "game/player/CPlayer.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/ui/dialogs/CUIGameMain.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "engine/base/Value.h"
#include "engine/ui/Helper.h"

#include <string>
#include <vector>

namespace uitest {

class RunDialogFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        prepareGameData();
        CtGuide::getInstance()->setStep(CtGuide::kFinishedStep);
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            if (e.getEventCodeInt() == UEV_GAME_DIALOG_SHOWN) {
                auto* d = static_cast<CBaseUIDialog*>(e.getEventData().asPointer());
                shown.push_back(d->getDlgType());
                lastShown = d;
                if (d->getDlgType() == DT_GAME_MAIN) sceneHud = static_cast<CUIGameMain*>(d);
            }
            if (e.getEventCodeInt() == UEV_GAME_COUNTDOWN &&
                e.getEventData().getType() == vexa::Value::Type::INTEGER)
                resumeCounts.push_back(e.getEventData().asInt());
            return false;
        });
    }
    /** The game scene of the level on stage, its HUD shown. */
    void runLevel(const std::string& path = "map/level_1-1.gmap") {
        CSceneMgr::getInstance()->runScene(GameScene::create(path));
        step(2);
        ASSERT_TRUE(world());
        ASSERT_TRUE(isOpen(DT_GAME_MAIN));
    }
    static CGameWorld* world() {
        CGameWorldMgr* mgr = CGameWorldMgr::_singleton;
        return mgr ? mgr->getFrontGameWorld() : nullptr;
    }
    static CPlayer* player() { return world() ? world()->getPlayer() : nullptr; }
    static CGameRecordDataMgr* record() { return CGameRecordDataMgr::getInstance(); }
    static bool isOpen(int type) { return CUISystem::getInstance()->isDialogOpen(type); }
    /** The node named name anywhere in the interface (the first found). */
    static vexa::Node* find(const std::string& name) {
        return vexa::ui::Helper::seekNodeByName(CUISystem::getInstance()->getUIRoot(), name);
    }
    /** The level's conditions replaced by those of elements ("resultConditions" entries). */
    static void useConditions(const vexa::ValueVector& elements) {
        world()->getResultChecker()->init(vexa::ValueMap{{"resultConditions", vexa::Value(elements)}});
    }
    static vexa::Value condition(const char* type, vexa::ValueMap conditions) {
        return vexa::Value(
            vexa::ValueMap{{"type", vexa::Value(type)}, {"conditions", vexa::Value(std::move(conditions))}});
    }
    /** The run ends with the player dead (the world's tick gives the verdict). */
    void killPlayer() {
        player()->onPlayerStateEvent("dead", USER_EVENTDATA());
        step();
    }

    std::vector<int> shown;             // dialog types, in the order shown
    CUIGameMain* sceneHud = nullptr;    // the HUD shown last (not owned: it lives while shown)
    CBaseUIDialog* lastShown = nullptr; // the dialog shown last (not owned: it lives while shown)
    std::vector<int> resumeCounts;      // the resume countdown's numbers (event 1014 with an int)
};

} // namespace uitest
