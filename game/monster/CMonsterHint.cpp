#include "game/monster/CMonsterHint.h"

#include "game/monster/CMonster.h"
#include "game/monster/MonsterKinds.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

#include <utility>

namespace {

CMonsterHint::Presenter& presenter() {
    static CMonsterHint::Presenter p;
    return p;
}

vexa::Scene* runningScene() {
    vexa::Director* d = vexa::Director::getInstance();
    return d ? d->getRunningScene() : nullptr;
}

} // namespace

void CMonsterHint::setPresenter(Presenter p) {
    presenter() = std::move(p);
}

bool CMonsterHint::hasPresenter() {
    return static_cast<bool>(presenter());
}

bool CMonsterHint::isStillToShow(const MonsterHintRow& row) {
    if (!row.recordKey) return false;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    return record && record->getBoolForKey(row.recordKey, true);
}

bool CMonsterHint::show(CMonster* monster, const MonsterHintRow& row) {
    // Another monster of the kind may have shown it since this one asked.
    if (!monster || !isStillToShow(row) || !hasPresenter()) return false;
    CGameWorld* world = monster->getGameWorld();
    vexa::Node* node = monster->getRenderNode();
    if (!world || !node) return false;

    vexa::ui::Layout* area = vexa::ui::Layout::create();
    if (!area) return false;
    area->setContentSize(vexa::Size(row.touchWidth, row.touchHeight));
    area->setBackGroundColor(vexa::Color3B::WHITE);
    area->setBackGroundColorOpacity(0);
    area->setAnchorPoint(vexa::Vec2(0.5f, 0.0f));
    area->setCameraMask(kTouchAreaCameraMask);
    node->addChild(area);

    world->pause();
    // The guide closes later: the world may be gone by then, or the game may have left the scene.
    vexa::RefPtr<vexa::ui::Layout> keptArea(area);
    vexa::Scene* scene = runningScene();
    auto done = [worldHandle = CWorldObjectHandle<CGameWorld>(world), keptArea, scene]() {
        CGameWorld* w = worldHandle.getAlive();
        if (w && w->isPaused() && runningScene() == scene) w->resume();
        keptArea->removeFromParent();
    };
    if (!presenter()(row.guideStep, area, std::move(done))) {
        area->removeFromParent();
        world->resume();
        return false;
    }
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance())
        record->setBoolForKey(row.recordKey, false);
    return true;
}
