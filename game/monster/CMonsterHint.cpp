#include "game/monster/CMonsterHint.h"

#include "game/app/CSceneMgr.h"
#include "game/monster/CMonster.h"
#include "game/monster/MonsterKinds.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layout.h"

#include <utility>

bool CMonsterHint::isStillToShow(const MonsterHintRow& row) {
    if (!row.recordKey) return false;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    return record && record->getBoolForKey(row.recordKey, true);
}

bool CMonsterHint::show(CMonster* monster, const MonsterHintRow& row) {
    CtGuide* guide = CtGuide::getInstance();
    if (!monster || !guide || !isStillToShow(row)) return false;
    // One guide at a time: this one may wait for another, and the monster may be gone by then.
    const MonsterHintRow* hint = &row;
    guide->showGuideWhenFree(whileInWorld(monster, [hint](CMonster* m) { open(m, *hint); }));
    return true;
}

bool CMonsterHint::open(CMonster* monster, const MonsterHintRow& row) {
    // Another monster of the kind may have shown it since this one asked.
    if (!isStillToShow(row)) return false;
    // A view without the interface on stage (the level viewer) could never close a guide.
    CUISystem* ui = CUISystem::_singleton;
    vexa::Director* director = vexa::Director::getInstance();
    if (!ui || !director || !ui->getCurScene() || ui->getCurScene() != director->getRunningScene())
        return false;
    CGameWorld* world = monster->getGameWorld();
    vexa::Node* node = monster->getRenderNode();
    if (!world || !node) return false;
    // A row without a touch area (the third boss's) leaves the guide to close on any tap.
    vexa::RefPtr<vexa::ui::Layout> keptArea;
    if (row.touchWidth > 0.0f && row.touchHeight > 0.0f) {
        vexa::ui::Layout* area = vexa::ui::Layout::create();
        if (!area) return false;
        area->setContentSize(vexa::Size(row.touchWidth, row.touchHeight));
        area->setBackGroundColor(vexa::Color3B::WHITE);
        area->setBackGroundColorOpacity(0);
        area->setAnchorPoint(vexa::Vec2(0.5f, 0.0f));
        area->setCameraMask(kTouchAreaCameraMask);
        node->addChild(area);
        keptArea = area;
    }

    world->pause();
    // The guide closes later: the world may be gone by then, or the game may have left its scene.
    auto done = [paused = CWorldObjectHandle<CGameWorld>(world), keptArea]() {
        CSceneMgr* scenes = CSceneMgr::getInstance();
        CGameWorld* w = paused.getAlive();
        if (w && scenes && scenes->getCurSceneType() == CSceneMgr::kGameSceneTag) w->resume();
        if (keptArea) keptArea->removeFromParent();
    };
    if (!CUIGuide::open(row.guideStep, keptArea.get(), std::move(done))) {
        // No guide could be shown: the game goes on and the hint is still to come.
        if (keptArea) keptArea->removeFromParent();
        world->resume();
        return false;
    }
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance())
        record->setBoolForKey(row.recordKey, false);
    return true;
}
