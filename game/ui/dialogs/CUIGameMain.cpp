#include "game/ui/dialogs/CUIGameMain.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/app/scenes/StartScene.h"
#include "game/player/CPlayer.h"
#include "game/ui/CUISystem.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"

#include <cmath>
#include <cstdio>

namespace {

void setLabel(vexa::Node* node, const std::string& text) {
    if (auto* bm = dynamic_cast<vexa::ui::TextBMFont*>(node))
        bm->setString(text);
    else if (auto* t = dynamic_cast<vexa::ui::Text*>(node))
        t->setString(text);
}

} // namespace

CUIGameMain::CUIGameMain() = default;

CUIGameMain::~CUIGameMain() {
    if (_touchListener)
        if (vexa::Director* d = vexa::Director::peekInstance())
            d->getEventDispatcher()->removeEventListener(_touchListener.get());
}

CGameWorld* CUIGameMain::world() {
    CGameWorldMgr* worlds = CGameWorldMgr::_singleton;
    return worlds ? worlds->getFrontGameWorld() : nullptr;
}

bool CUIGameMain::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    // The HUD spans the screen as it is; its corners are laid out by the layout's rules.
    vexa::ui::Helper::setSizeAndLayout(getRootNode(), vexa::Director::getInstance()->getVisibleSize());
    bindButton("Button_pause", [this] { onPause(); });
    CGameWorld* w = world();
    if (vexa::Node* jl = getNodeChildRecursive("LBL_jl")) jl->setVisible(w && w->type() == 2);
    if (vexa::Node* touch = getNodeChildRecursive("Panel_touch")) {
        auto* area = dynamic_cast<vexa::ui::Widget*>(touch);
        vexa::EventListenerTouchOneByOne* l = vexa::EventListenerTouchOneByOne::create();
        if (l) {
            l->onTouchBegan = [area](vexa::Touch* t, vexa::Event*) {
                if (!area || area->isTouchInside(t))
                    if (CEventMgr* bus = CEventMgr::_singleton)
                        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_JUMP_INPUT)));
                return false; // the touch goes on to whatever lies below
            };
            _touchListener.reset(l);
            vexa::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                l, touch);
        }
    }
    getRootNode()->schedule([this](float dt) { update(dt); }, kUpdateKey);
    setbxf(0);
    setjl(0.0f);
    return true;
}

void CUIGameMain::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
}

void CUIGameMain::uiOnExit() {
    dropUserEventLse();
    CBaseUIDialog::uiOnExit();
}

bool CUIGameMain::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() == UEC_GAME && e.getEventCodeInt() == UEV_GAME_STATE_CHANGED) {
        onRunEnded(e.getEventData().asInt());
        return true;
    }
    return false;
}

void CUIGameMain::setbxf(int score) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", score);
    setLabel(getNodeChildRecursive("LBL_bxf"), text);
}

void CUIGameMain::setjl(float height) {
    char text[32];
    std::snprintf(text, sizeof text, "%d m", static_cast<int>(std::floor(height / 10.0f)));
    setLabel(getNodeChildRecursive("LBL_jl"), text);
}

void CUIGameMain::update(float) {
    CGameWorld* w = world();
    CPlayer* player = w ? w->getPlayer() : nullptr;
    if (!player) return;
    setbxf(player->getManifestationScore());
    setjl(player->getPlayerHeight());
}

void CUIGameMain::onPause() {
    CGameWorld* w = world();
    if (!w || w->getGameState() != EGS_PLAYING || w->isPaused()) return;
    w->pause();
    CUISystem* ui = CUISystem::getInstance();
    if (ui && ui->showDialog(DT_PAUSE)) return;
    // No pause dialog yet: the pause button is the way back to the menu.
    backToMenu();
}

void CUIGameMain::onRunEnded(int gameState) {
    if (CSceneMgr::getInstance()->getCurSceneType() != CSceneMgr::kGameSceneTag) return;
    CUISystem* ui = CUISystem::getInstance();
    if (gameState == EGS_WON) {
        if (ui && ui->showDialog(DT_WIN)) return;
    } else if (gameState == EGS_LOST) {
        if (ui && (ui->showDialog(DT_LOST2) || ui->showDialog(DT_LOST))) return;
    } else {
        return;
    }
    // No result dialog yet: back to the menu after a moment on the finished run.
    getRootNode()->scheduleOnce([this](float) { backToMenu(); }, kBackToMenuDelay, kBackToMenuKey);
}

void CUIGameMain::backToMenu() {
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(StartScene::createScene());
}
