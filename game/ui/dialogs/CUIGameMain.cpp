// CUIGameMain: the widgets, the buttons, the touch area and the per-frame update.

#include "game/ui/dialogs/CUIGameMain.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/items/CGameItem.h"
#include "game/player/items/CGameItem_Timefreeze.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/player/states/CPlayerGlobalState.h"
#include "game/player/states/CPlayerState_ItemTimeFreeze.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogWidgets.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"
#include "game/world/CResultCondition_Time.h"
#include "game/world/CResultCondition_height.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace dialogwidgets;

namespace {

// A percentage of value over limit, 0 .. 100; a limit of 0 or less (a goal met from the start)
// fixes the gauge at full instead of dividing by it.
float percentOf(float value, float limit) {
    // Written as a negation so that a NaN limit also gives a full gauge. With a usable limit, 15
    // of 60 gives 25, and 90 of 60 is held at 100.
    if (!(limit > 0.0f)) return 100.0f;
    return std::clamp(value / limit * 100.0f, 0.0f, 100.0f);
}

// What is left of the player's running time freeze, in percent of its time; 0 when none runs.
float timeFreezeLeft(const CPlayer* p) {
    const CPlayerStateSys* states = p ? p->getStateSys() : nullptr;
    const CPlayerGlobalState* global = states ? states->getGlobalState() : nullptr;
    const auto* freeze = global ? dynamic_cast<const CPlayerState_ItemTimeFreeze*>(
                                      global->getSubState(CPlayerState_ItemTimeFreeze::kSubStateName))
                                : nullptr;
    // The duration is tested here because percentOf answers 100 for a limit of zero, which would
    // show a full ring for a freeze without any time.
    if (!freeze || !(freeze->getDuration() > 0.0f)) return 0.0f;
    return percentOf(freeze->getRemaining(), freeze->getDuration());
}

} // namespace

CUIGameMain::CUIGameMain() = default;

CUIGameMain::~CUIGameMain() {
    // The dispatcher has the listener registered apart from this object, so it is taken out here;
    // when the director is already gone there is nothing to take it out of.
    if (_touchListener)
        if (vexa::Director* d = vexa::Director::peekInstance())
            d->getEventDispatcher()->removeEventListener(_touchListener.get());
}

// Looked up on each call instead of being stored, so the HUD follows whichever world is in front.
// Null without a manager or a world, which the callers check.
CGameWorld* CUIGameMain::world() {
    CGameWorldMgr* worlds = CGameWorldMgr::_singleton;
    return worlds ? worlds->getFrontGameWorld() : nullptr;
}

CPlayer* CUIGameMain::player() {
    CGameWorld* w = world();
    return w ? w->getPlayer() : nullptr;
}

CGameResultChecker* CUIGameMain::checker() const {
    return _checker.get();
}

bool CUIGameMain::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    vexa::Node* root = getRootNode();
    // The HUD spans the screen as it is; its corners are laid out by the layout's rules.
    vexa::ui::Helper::setSizeAndLayout(root, vexa::Director::getInstance()->getVisibleSize());

    // The gauge takes over the sprite's name, so later lookups by that name, such as the hiding
    // loop below, reach the gauge. The replacements therefore come first. A sprite missing from
    // the layout leaves its pointer null, and the setters skip it.
    _heightBar = replaceWithGauge(root, "Sprite_height", vexa::ProgressTimer::Type::BAR, false);
    if (_heightBar) {
        // Only the vertical extent changes with the percentage, measured from the bottom edge, so
        // the bar grows upwards from empty.
        _heightBar->setMidpoint(vexa::Vec2(1.0f, 0.0f));
        _heightBar->setBarChangeRate(vexa::Vec2(0.0f, 1.0f));
        _heightBar->setPercentage(0.0f);
    }
    _clock = replaceWithGauge(root, "Sprite_time", vexa::ProgressTimer::Type::RADIAL, true);
    _subClock = replaceWithGauge(root, "Sprite_time_sub", vexa::ProgressTimer::Type::RADIAL, true);
    _countdownRing = replaceWithGauge(root, "countdowms", vexa::ProgressTimer::Type::RADIAL, true);
    _itemRing = replaceWithGauge(root, "ItemCountdowms", vexa::ProgressTimer::Type::RADIAL, true);
    // The clocks show what is left, so they begin full; the item ring begins empty because no time
    // freeze is running yet.
    for (vexa::ProgressTimer* full : {_clock, _subClock, _countdownRing})
        if (full) full->setPercentage(100.0f);
    if (_itemRing) _itemRing->setPercentage(0.0f);

    if (vexa::Node* n = getNodeChildRecursive("ArmatureNode_time")) n->setLocalZOrder(50);
    if (vexa::Node* hand = getNodeChildRecursive("clock_hand")) hand->setLocalZOrder(-100);
    // The dot is placed ten above the clock's own z-order, which the gauge inherited from its
    // sprite, so it stays on top whatever order the layout chose.
    if (vexa::Node* dot = getNodeChildRecursive("clock_dot"))
        dot->setLocalZOrder((_clock ? _clock->getLocalZOrder() : 0) + 10);
    // Everything that a goal, a countdown or an event shows starts hidden.
    for (const char* name :
         {"Sprite_height", "Sprite_time", "Sprite_time_sub", "ArmatureNode_time", "clock_dot",
          "Image_timeAndHeight", "Image_bgCoinAbout", "tooltipsGoal", "Image_timefreeze", "Panel_djs",
          "countdowmbg", "djs1num", "readyImg", "useItem1", "Image_bosshint", "img_bouns",
          "ArmatureNode_boss", "Image_stageinfo"})
        setShown(getNodeChildRecursive(name), false);

    CGameWorld* w = world();
    const bool endless = w && w->type() == 2;
    setShown(getNodeChildRecursive("LBL_jl"), endless);
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // Has to follow the hiding loop, which has just hidden this button. It comes back only in an
    // endless run for which the item was chosen.
    if (endless && record && record->isSelectItem(GIT_TIMEFREEZE))
        setShown(getNodeChildRecursive("useItem1"), true);
    // The tutorial's runs cannot be paused.
    if (CtGuide* guide = CtGuide::getInstance(); guide && guide->isGuideing())
        setShown(getNodeChildRecursive("Button_pause"), false);

    bindButton("Button_pause", [this] { onPause(); });
    bindButton("useItem1", [this] { onUseTimeFreeze(); });

    if (vexa::Node* touch = getNodeChildRecursive("Panel_touch")) {
        auto* area = dynamic_cast<vexa::ui::Widget*>(touch);
        vexa::EventListenerTouchOneByOne* l = vexa::EventListenerTouchOneByOne::create();
        if (l) {
            // A jump is sent when the finger goes down, not when it lifts. If the panel is not a
            // widget there is no area to test, and a touch anywhere counts.
            l->onTouchBegan = [area](vexa::Touch* t, vexa::Event*) {
                if (!area || area->isTouchInside(t))
                    if (CEventMgr* bus = CEventMgr::_singleton)
                        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_JUMP_INPUT)));
                return false; // the touch goes on to whatever lies below
            };
            // Keeps a reference of our own, which the destructor needs to remove the listener.
            _touchListener.reset(l);
            vexa::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                l, touch);
        }
    }
    // Scheduled once here and not on entering, so showing the HUD again adds no second callback.
    // The callback holds a bare pointer to this dialog.
    root->schedule([this](float dt) { update(dt); }, kUpdateKey);
    setbxf(0);
    setjl(0.0f);
    return true;
}

void CUIGameMain::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse())
        l->addNoticeOEC(UEC_GAME)->addNoticeOEC(UEC_MONSTER)->addNoticeOEC(UEC_PLAYER_STATE);
    // Picks the gauge mode from the level's goal, so it must run before the sub-clock test below,
    // which reads that mode and may swap the clock it has just shown.
    refreshGameLimitInfo();
    // Role 3's story runs count their first seconds on the sub-clock until its time rewind.
    CGameWorld* w = world();
    CPlayer* p = player();
    if (w && p && w->type() == 1 && p->getPlayerType() == 3 && _gameLimitType1 == GAMELIMIT_GAUGE_TIME) {
        setShown(_clock, false);
        setShown(_subClock, true);
    }
}

void CUIGameMain::uiOnExit() {
    // Leaves the bus before the base class takes the dialog down, the reverse of the order on
    // entering.
    dropUserEventLse();
    CBaseUIDialog::uiOnExit();
}

// ---- what the HUD shows ---------------------------------------------------------------------

void CUIGameMain::setTimePrecent(float p) {
    // The argument is the share already spent: 25 leaves the ring at 75 and turns the hand to 90
    // degrees.
    if (_clock) _clock->setPercentage(100.0f - p);
    if (vexa::Node* hand = getNodeChildRecursive("clock_hand")) hand->setRotation(p * 3.6f);
}

void CUIGameMain::setTimePrecent_sub(float p) {
    if (_subClock) _subClock->setPercentage(100.0f - p);
    // Both clocks turn the same hand, here backwards: 25 gives -90 degrees. The update calls one
    // of the two setters per frame, so they do not fight over it.
    if (vexa::Node* hand = getNodeChildRecursive("clock_hand")) hand->setRotation(-p * 3.6f);
}

void CUIGameMain::setHeightPrecent(float p) {
    if (_heightBar) _heightBar->setPercentage(p);
}

void CUIGameMain::setGoalInfo(int done, int target) {
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d", done, target);
    setText(getNodeChildRecursive("LBL_mbNum"), text);
}

void CUIGameMain::setjl(float height) {
    char text[32];
    const float metres = std::floor(height / 10.0f);
    // A height of 1234 reads "123 m", and -5 reads "-1 m" because floor rounds down. Converting a
    // non-finite or too large float to int is undefined, hence the zero and the clamp to a range
    // an int can hold.
    std::snprintf(text, sizeof text, "%d m",
                  std::isfinite(metres) ? static_cast<int>(std::clamp(metres, -1e9f, 1e9f)) : 0);
    setText(getNodeChildRecursive("LBL_jl"), text);
}

void CUIGameMain::setbxf(int score) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", score);
    setText(getNodeChildRecursive("LBL_bxf"), text);
}

void CUIGameMain::update(float) {
    CGameWorld* w = world();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    // Without a player the score and distance keep their last texts.
    if (p) {
        setbxf(p->getManifestationScore());
        setjl(p->getPlayerHeight());
    }
    // The item button's ring runs down with the time freeze.
    if (_itemRing) _itemRing->setPercentage(timeFreezeLeft(p));
    CGameResultChecker* c = checker();
    if (!c || !w) return;
    const float elapsed = std::max(w->getThisGameUseTime(), 0.0f);
    if (_gameLimitType1 == GAMELIMIT_GAUGE_TIME) {
        // The cast relies on the checker filing a time condition under this type. If there is
        // none, the target counts as 0, percentOf gives 100 and the clock shows as run out.
        const auto* time =
            static_cast<const CResultCondition_Time*>(c->getCondition(CResultCondition::TYPE_TIME));
        // While the rewind is unspent, a run that is not endless counts on the sub-clock against
        // six seconds: at 3 the ring is half full, and from 6 on it stays empty. Once it is spent,
        // or without a player, the main clock counts against the real limit.
        const bool rewindPending = p && !p->isTimeRewindSpent();
        if (!rewindPending || w->type() == 2)
            setTimePrecent(percentOf(elapsed, time ? time->target : 0.0f));
        else
            setTimePrecent_sub(percentOf(elapsed, 6.0f));
    } else if (_gameLimitType1 == GAMELIMIT_GAUGE_HEIGHT) {
        const auto* height =
            static_cast<const CResultCondition_height*>(c->getCondition(CResultCondition::TYPE_HEIGHT));
        // Player height and target are compared in the same raw unit; the height counter below
        // converts to metres instead. No player counts as height 0.
        setHeightPrecent(percentOf(p ? p->getPlayerHeight() : 0.0f, height ? height->target : 0.0f));
    }
    // The empty mode is -2, not 0, because 0 is a coin kind and -1 stands for all coins.
    if (_gameLimitType2 == GAMELIMIT_COUNTER_NONE || !p) return;
    int done = 0;
    switch (_gameLimitType2) {
    case GAMELIMIT_COUNTER_SCORE:
        done = p->getManifestationScore();
        break;
    case GAMELIMIT_COUNTER_GLOWWORM:
        done = p->getGlowwormNum();
        break;
    case GAMELIMIT_COUNTER_HEIGHT:
        done = pixelHeight2m(p->getPlayerHeight());
        break;
    case GAMELIMIT_COUNTER_ALL_COINS:
        done = p->getGoldCoinNum();
        break;
    default:
        // The remaining modes are coin kinds, so the mode itself is the kind to count.
        done = p->getOneCoinNum(_gameLimitType2);
        break;
    }
    setGoalInfo(done, counterTarget());
}

// ---- buttons --------------------------------------------------------------------------------

void CUIGameMain::onPause() {
    CGameWorld* w = world();
    // Only a run in play pauses (not during the resume countdown, not after its end).
    if (!w || w->getGameState() != EGS_PLAYING || w->isPaused()) return;
    w->pause();
    CUISystem* ui = CUISystem::getInstance();
    // The world is paused before the dialog is asked for. If the dialog cannot be shown, nothing
    // on screen could resume the run, so it is resumed here.
    if (!ui || !ui->showDialog(DT_PAUSE)) w->resume();
}

void CUIGameMain::onUseTimeFreeze() {
    CSceneMgr* scenes = CSceneMgr::getInstance();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!scenes || scenes->getCurSceneType() != CSceneMgr::kGameSceneTag) return;
    if (!record || record->getItemNum(GIT_TIMEFREEZE) <= 0) return;
    // The reference keeps the new item alive for the whole call, including when the player refuses
    // it.
    vexa::RefPtr<CGameItem> item(CGameItem_Timefreeze::create(kTimeFreezeTime));
    useTimeFreezeItem(item.get());
}

bool CUIGameMain::useTimeFreezeItem(CGameItem* item) {
    CPlayer* p = player();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // The stock is tested again because this method is public and can be called with an item
    // without going through the button.
    if (!item || !p || !record || record->getItemNum(GIT_TIMEFREEZE) <= 0) return false;
    // A player that refuses the item (a dead one) keeps it in stock.
    if (!p->useItem(item)) return false;
    // Runs only after the player took the item. The call returns the stock that remains: from 2
    // the button stays, from 1 it reaches 0 and the button goes.
    if (record->subItem(GIT_TIMEFREEZE, 1) <= 0) setShown(getNodeChildRecursive("useItem1"), false);
    return true;
}
