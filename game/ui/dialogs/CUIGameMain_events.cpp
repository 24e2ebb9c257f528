// CUIGameMain: the HUD's reactions to the bus, one row per event, and the end of a run.

#include "game/ui/dialogs/CUIGameMain.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameScene.h"
#include "game/player/CPlayer.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/player/states/CPlayerState.h"
#include "game/player/states/CPlayerState_Start.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogWidgets.h"
#include "game/ui/dialogs/CUIEndlessUseItem.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"
#include "game/world/CGameWorld_Endless.h"
#include "game/world/CResultCondition_Time.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/MusicEngine.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace dialogwidgets;

// Turns events from the bus into changes of the HUD. onUserEvent looks an event up by class and
// code in a static table and calls the member function listed there, which finds its widgets by
// name and shows, hides or animates them. The countdown handlers share the panel Panel_djs, and
// the closing action of "go" is tagged so that leaving the start state can tell whether a close is
// already on its way. A change of the game state leads to onGameResult, which reads won or lost
// from the world and picks a result dialog, the tutorial's guide or another chance.
struct CUIGameMain::EventRow {
    USER_EVENT_C eventClass;
    // Compared together with the class, so two classes may use the same number.
    int code;
    void (CUIGameMain::*react)(const USER_EVENTDATA& e);
};

// What the HUD does with each event it hears (the HUD's own 1007 and the world's 1008 data
// are not read: the world's state is asked).
const CUIGameMain::EventRow CUIGameMain::kEventRows[] = {
    {UEC_GAME, UEV_GAME_TIME_FREEZE, &CUIGameMain::onTimeFreeze},
    {UEC_GAME, UEV_GAME_STATE_CHANGED, &CUIGameMain::onGameStateChanged},
    {UEC_GAME, UEV_GAME_COUNTDOWN, &CUIGameMain::onCountdown},
    {UEC_GAME, UEV_GAME_GROUP_COIN_TAKEN, &CUIGameMain::onBonus},
    {UEC_GAME, UEV_GAME_STAGE_CHANGE_BEGINS, &CUIGameMain::onStageChangeBegins},
    {UEC_GAME, UEV_GAME_STAGE_STARTED, &CUIGameMain::onStageStarted},
    {UEC_GAME, UEV_GAME_TIME_REWOUND, &CUIGameMain::onTimeRewound},
    {UEC_GAME, UEV_GAME_STAGE_SET_UP, &CUIGameMain::onStageSetUp},
    {UEC_MONSTER, UEV_MONSTER_BOSS_ARRIVED, &CUIGameMain::onBossArrived},
    {UEC_MONSTER, UEV_MONSTER_BOSS_BELOW, &CUIGameMain::onBossBelow},
    {UEC_MONSTER, UEV_MONSTER_BOSS_BACK, &CUIGameMain::onBossBack},
    {UEC_PLAYER_STATE, UEV_PLAYER_STATE_ENTER, &CUIGameMain::onStateEntered},
    {UEC_PLAYER_STATE, UEV_PLAYER_STATE_EXIT, &CUIGameMain::onStateLeft},
};

namespace {

constexpr const char* kStageBannerKey = "GAMEMAIN_stageBanner";
// The name by which onBossArrived finds the sky of an earlier warning and removes it before adding
// a new one.
constexpr const char* kBossWarningName = "bossWarningSky";
constexpr const char* kAwardGlowFile = "effect/jbgq.ExportJson";

// Sends a game event without data; with no bus it is silently dropped.
void post(int code) {
    if (CEventMgr* bus = CEventMgr::_singleton) bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code));
}

// The format must hold exactly one int conversion. A result over 63 characters would be cut, which
// the short formats used here do not reach.
std::string formatted(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The state an event of class UEC_PLAYER_STATE carries, or null.
const CPlayerState* stateOf(const USER_EVENTDATA& e) {
    // The type is tested before the cast because an untyped pointer cannot be checked afterwards;
    // the sender must have stored it as a CPlayerState.
    const vexa::Value& v = e.getEventData();
    return v.getType() == vexa::Value::Type::POINTER ? static_cast<const CPlayerState*>(v.asPointer())
                                                     : nullptr;
}

} // namespace

// The first row whose class and code both match handles the event, and an event without a row
// changes nothing. The event is taken by value, so the reference passed to the handler stays valid
// even if the handler destroys the sender's copy.
bool CUIGameMain::onUserEvent(USER_EVENTDATA e) {
    for (const EventRow& row : kEventRows)
        if (row.eventClass == e.getEventClass() && row.code == e.getEventCodeInt()) {
            // A reaction may close the scene, and this dialog with it.
            vexa::RefPtr<CUIGameMain> keep(this);
            (this->*row.react)(e);
            // keep is released as this block is left, which may delete the dialog. From here on no
            // member may be touched, and only a constant is returned.
            break;
        }
    return false;
}

// ---- countdowns -------------------------------------------------------------------------------

void CUIGameMain::onCountdown(const USER_EVENTDATA& e) {
    const vexa::Value& v = e.getEventData();
    // The start state sends itself; the pause dialog's resume countdown sends its number.
    if (v.getType() == vexa::Value::Type::POINTER) {
        // The pointer goes back to the base class first, as in stateOf; only then can dynamic_cast
        // check that it really is the start state. Another state is ignored.
        const auto* start =
            dynamic_cast<const CPlayerState_Start*>(static_cast<const CPlayerState*>(v.asPointer()));
        if (start) showStartCount(start->getStartValue(), start->getCountdown());
    } else if (v.getType() == vexa::Value::Type::INTEGER) {
        showResumeCount(v.asInt());
    }
}

// Swaps the digit and restarts the ring, which empties from 100 to 0 percent in one second. A
// number outside 1 to 3 keeps the old digit but still restarts the ring.
void CUIGameMain::runCountdownNumber(int n) {
    if (n >= 1 && n <= 3) setImage(getNodeChildRecursive("djs1num"), formatted("ui/res/djs%d.png", n));
    if (!_countdownRing) return;
    // The ring of the number before may still be running; two actions would both write the
    // percentage.
    _countdownRing->stopAllActions();
    _countdownRing->setPercentage(100.0f);
    _countdownRing->runAction(vexa::ProgressTo::create(1.0f, 0.0f));
}

// Shows 3, 2 and 1 with panel, background and digit, and closes panel and background at 0. Other
// numbers are ignored.
void CUIGameMain::showResumeCount(int n) {
    vexa::Node* panel = getNodeChildRecursive("Panel_djs");
    vexa::Node* bg = getNodeChildRecursive("countdowmbg");
    if (n >= 1 && n <= 3) {
        for (const char* name : {"Panel_djs", "countdowmbg", "djs1num"})
            setShown(getNodeChildRecursive(name), true);
        // The ready picture belongs to the other way of starting and must not stand beside the
        // digit.
        setShown(getNodeChildRecursive("readyImg"), false);
        // Done at the first number only; the later ones find the goal hint already hidden.
        if (n == 3) setShown(getNodeChildRecursive("tooltipsGoal"), false);
        runCountdownNumber(n);
    } else if (n == 0) {
        setShown(panel, false);
        setShown(bg, false);
    }
}

// Mode 1 counts in numbers. Every other mode goes by pictures: 2 clears the panel, 1 shows ready,
// 0 shows go and closes everything 0.9 seconds later.
void CUIGameMain::showStartCount(int mode, int count) {
    vexa::Node* panel = getNodeChildRecursive("Panel_djs");
    vexa::Node* bg = getNodeChildRecursive("countdowmbg");
    vexa::Node* ready = getNodeChildRecursive("readyImg");
    if (mode == 1) {
        // Numbers: 3 is silent, 2 and 1 show, 0 closes.
        if (count == 0) {
            setShown(panel, false);
            setShown(bg, false);
            return;
        }
        // At 3 the panel stays hidden, yet the digit and the ring are set below all the same, so 2
        // only has to make the panel visible and swap the digit.
        setShown(panel, count != 3);
        setShown(bg, count != 3);
        setShown(ready, false);
        setShown(getNodeChildRecursive("djs1num"), true);
        runCountdownNumber(count);
        return;
    }
    // Ready and go.
    switch (count) {
    case 2:
        // Clears what an earlier countdown may have left, so that ready appears on an empty panel
        // at the next count.
        setShown(panel, false);
        setShown(bg, false);
        setShown(ready, false);
        break;
    case 1:
        setShown(panel, true);
        setShown(ready, true);
        setShown(bg, false);
        playSound("ready.ogg");
        setImage(ready, "ui/res/ready.png");
        break;
    case 0: {
        playSound("go.ogg");
        setShown(panel, true);
        setShown(ready, true);
        setImage(ready, "ui/res/djsgo.png");
        // The closing action runs on the panel, so without one there is nothing to schedule.
        if (!panel) break;
        // A close left from an earlier go would hide this one too soon.
        panel->stopActionByTag(kActionTag);
        // The lambda uses this 0.9 seconds later. The action holds self until then, so the dialog
        // cannot be deleted in between.
        vexa::RefPtr<CUIGameMain> self(this);
        vexa::Action* close = vexa::Sequence::create(
            {vexa::DelayTime::create(0.9f), vexa::CallFunc::create([this, self] {
                 for (const char* name : {"Panel_djs", "countdowmbg", "readyImg", "tooltipsGoal"})
                     setShown(getNodeChildRecursive(name), false);
             })});
        // onStateLeft searches the panel for this tag. While it is found, the hiding is left to
        // this action and go stays up for its full time.
        close->setTag(kActionTag);
        panel->runAction(close);
        break;
    }
    default:
        break;
    }
}

// ---- world and item events --------------------------------------------------------------------

void CUIGameMain::onTimeFreeze(const USER_EVENTDATA& e) {
    vexa::Node* tint = getNodeChildRecursive("Image_timefreeze");
    if (!tint) return;
    const vexa::Value& v = e.getEventData();
    // Data that is not a map counts as closed, so the tint fades out.
    const bool open =
        v.getType() == vexa::Value::Type::MAP && vexa::valueForKey(v.asValueMap(), "open").asBool();
    // A fade in the other direction may still be running, and both would write the opacity.
    tint->stopAllActions();
    if (open) {
        // The fade in has to start from 0, and the node must be made visible again because the
        // last fade out ended by hiding it.
        tint->setOpacity(0);
        tint->setVisible(true);
        tint->runAction(vexa::FadeIn::create(0.5f));
    } else {
        // Hide comes after the fade; the other way round the tint would vanish at once.
        tint->runAction(vexa::Sequence::create({vexa::FadeOut::create(0.5f), vexa::Hide::create()}));
    }
}

void CUIGameMain::onBonus(const USER_EVENTDATA&) {
    vexa::Node* pop = getNodeChildRecursive("img_bouns");
    if (!pop) return;
    // A second bonus during the animation starts it anew. The scale needs no reset: ScaleTo works
    // with absolute values, so it ends at 1.0 from wherever it was stopped.
    pop->stopActionByTag(kActionTag);
    pop->setVisible(true);
    pop->setOpacity(0);
    // Both tracks last 0.9 seconds: the fade takes 0.2 + 0.3 + 0.4 and the scale 0.3 + 0.3 + 0.3.
    // The node ends visible but with opacity 0.
    vexa::Action* show = vexa::Spawn::create(
        {vexa::Sequence::create(
             {vexa::FadeIn::create(0.2f), vexa::DelayTime::create(0.3f), vexa::FadeOut::create(0.4f)}),
         vexa::Sequence::create({vexa::ScaleTo::create(0.3f, 1.4f), vexa::DelayTime::create(0.3f),
                                 vexa::ScaleTo::create(0.3f, 1.0f)})});
    show->setTag(kActionTag);
    pop->runAction(show);
}

// Builds the stage's glyph codes for the banner: 7 gives "D7jd", 10 gives "D0jd" and 13 gives
// "D03jd".
std::string CUIGameMain::stageInfoText(int stage) {
    if (stage < 10) return formatted("D%djd", stage);
    if (stage == 10) return "D0jd";
    return formatted("D0%djd", stage % 10);
}

void CUIGameMain::onStageChangeBegins(const USER_EVENTDATA&) {
    // The banner names the stage the player is about to enter: the world has counted it already.
    auto* w = dynamic_cast<CGameWorld_Endless*>(world());
    // Only the endless world has a stage number; in another world the event does nothing, and no
    // next stage is asked for.
    if (!w) return;
    const int s = w->getStageNum();
    if (vexa::Node* num = getNodeChildRecursive("BitmapFontLabel_stageNum")) {
        setText(num, formatted("%d", s));
        // Two digits are wider, so from 10 on the number is drawn smaller.
        num->setScale(s < 10 ? 1.8f : 1.35f);
    }
    setText(getNodeChildRecursive("BitmapFontLabel_stageInfo"), stageInfoText(s));
    setShown(getNodeChildRecursive("Image_stageinfo"), true);
    if (vexa::Node* wheel = getNodeChildRecursive("Image_cilun")) {
        // RotateBy is relative: a turn left over from an earlier change would add to the new one
        // and make the wheel spin faster.
        wheel->stopAllActions();
        wheel->runAction(vexa::RepeatForever::create(vexa::RotateBy::create(2.0f, 360.0f)));
    }
    // The next stage is asked for only when the banner has stood for kStageBannerTime. The
    // callback captures nothing, so it does not depend on the dialog's members.
    getRootNode()->scheduleOnce([](float) { post(UEV_GAME_BUILD_NEXT_STAGE); }, kStageBannerTime,
                                kStageBannerKey);
}

void CUIGameMain::onStageStarted(const USER_EVENTDATA&) {
    // The work below runs later, so the lambda holds the dialog until it is done.
    vexa::RefPtr<CUIGameMain> self(this);
    vexa::Director::getInstance()->getScheduler()->performFunctionInMainThread([self] {
        // The wheel's rotation repeats forever and has to be stopped by hand; hiding the banner
        // alone would not end it.
        for (const char* name : {"Image_cilun", "Image_stageinfo"})
            if (vexa::Node* n = self->getNodeChildRecursive(name)) n->stopAllActions();
        setShown(self->getNodeChildRecursive("Image_stageinfo"), false);
    });
}

void CUIGameMain::onTimeRewound(const USER_EVENTDATA&) {
    // The main clock takes the place of the sub clock, even when the layout has no armature for
    // the effect.
    setShown(_clock, true);
    setShown(_subClock, false);
    auto* armature = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_time"));
    if (!armature) return;
    armature->setVisible(true);
    // Set before play, so the callback is in place for the whole movement. The first event other
    // than START, be it an end or a completed loop, hides the effect.
    armature->getAnimation()->setMovementEventCallFunc(
        [](vexa::Armature* a, vexa::MovementEventType type, const std::string&) {
            if (type != vexa::MovementEventType::START) a->setVisible(false);
        });
    armature->getAnimation()->play("state_1");
}

void CUIGameMain::onStageSetUp(const USER_EVENTDATA&) {
    // Gauge and counter are chosen again from the checker the world has now.
    refreshGameLimitInfo();
}

// ---- bosses -----------------------------------------------------------------------------------

void CUIGameMain::onBossArrived(const USER_EVENTDATA&) {
    // Sound and music come before the search for the armature, so they change even if the layout
    // has no warning to play.
    playSound("bossalert.ogg");
    if (vexa::MusicEngine* music = vexa::MusicEngine::getInstance()) {
        music->stopBackgroundMusic();
        music->playBackgroundMusic("boss.ogg", true);
    }
    auto* warning = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_boss"));
    // The parent is needed as well, since the sky is added beside the warning.
    if (!warning || !warning->getParent()) return;
    warning->setVisible(true);
    // The red sky pulses over the screen while the warning plays.
    vexa::Sprite* sky = vexa::Sprite::create("effect/sshg.png");
    // Without a texture there is no size to tile and scale by; the warning then plays without the
    // sky.
    if (sky && sky->getTexture()) {
        // A second boss may arrive while the sky of the first is still there.
        if (vexa::Node* old = warning->getParent()->getChildByName(kBossWarningName)) old->removeFromParent();
        const vexa::Size visible = vexa::Director::getInstance()->getVisibleSize();
        const vexa::Size tex = sky->getTexture()->getContentSize();
        sky->setName(kBossWarningName);
        // Across, the picture repeats to fill the width; upwards a single copy is stretched, so
        // that edge is clamped.
        sky->setTexParameters(vexa::Texture2D::Filter::LINEAR, vexa::Texture2D::Wrap::REPEAT,
                              vexa::Texture2D::Wrap::CLAMP);
        // A rectangle wider than the texture makes it repeat: 960 wide over a 320 wide picture
        // shows it three times.
        sky->setTextureRect(vexa::Rect(0.0f, 0.0f, visible.width, tex.height));
        sky->setAnchorPoint(vexa::Vec2::ZERO);
        // A picture 480 high on a visible height of 960 is scaled by 2. The test avoids a division
        // by zero.
        if (tex.height > 0.0f) sky->setScaleY(visible.height / tex.height);
        // The visible origin is in world coordinates while a position counts in the parent's,
        // hence the conversion. With the anchor at zero this is the sky's lower left corner.
        sky->setPosition(
            warning->getParent()->convertToNodeSpace(vexa::Director::getInstance()->getVisibleOrigin()));
        sky->setOpacity(0);
        warning->getParent()->addChild(sky, warning->getLocalZOrder() + 1);
        sky->setCameraMask(warning->getCameraMask(), true);
        // One pulse takes 1.6 seconds, from clear to opacity 180 and back, and repeats until the
        // callback below stops it.
        sky->runAction(vexa::RepeatForever::create(
            vexa::Sequence::create({vexa::FadeTo::create(0.8f, 180), vexa::FadeTo::create(0.8f, 0)})));
    }
    // Null unless the sky was really added. The reference keeps the sprite valid for the callback
    // even if a later warning has taken it out of the scene.
    vexa::RefPtr<vexa::Sprite> pulse(sky && sky->getParent() ? sky : nullptr);
    warning->getAnimation()->setMovementEventCallFunc([pulse](vexa::Armature* a, vexa::MovementEventType type,
                                                              const std::string&) {
        if (type == vexa::MovementEventType::START) return;
        a->setVisible(false);
        // No parent means the sky has already been removed, so there is nothing left to fade.
        if (!pulse || !pulse->getParent()) return;
        // The endless pulse has to stop first, or it would go on writing the opacity during the
        // fade out.
        pulse->stopAllActions();
        pulse->runAction(vexa::Sequence::create({vexa::FadeOut::create(0.5f), vexa::RemoveSelf::create()}));
    });
    warning->getAnimation()->play("state", -1, 0);
}

void CUIGameMain::onBossBelow(const USER_EVENTDATA&) {
    // No timer takes the hint down; onBossBack does.
    setShown(getNodeChildRecursive("Image_bosshint"), true);
}

void CUIGameMain::onBossBack(const USER_EVENTDATA&) {
    setShown(getNodeChildRecursive("Image_bosshint"), false);
}

// ---- player states ----------------------------------------------------------------------------

void CUIGameMain::onStateEntered(const USER_EVENTDATA& e) {
    const CPlayerState* state = stateOf(e);
    if (!state || state->getStateType() != PS_AWARD_SPRINT) return;
    vexa::Node* tint = getNodeChildRecursive("Image_timefreeze");
    // The glows are placed beside the tint, one step above it, or in the root when there is no
    // tint. onStateLeft picks the parent by the same rule and would not find them otherwise.
    vexa::Node* parent = tint ? tint->getParent() : getRootNode();
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    if (!parent || !arms || !arms->addArmatureFileInfo(kAwardGlowFile)) return;
    const vexa::Vec2 places[2] = {vexa::Vec2(0.0f, 540.0f), vexa::Vec2(646.0f, 538.0f)};
    for (int i = 0; i < 2; ++i) {
        // Entering the sprint again while a glow is still there does not add a second one.
        if (parent->getChildByName(kAwardGlowNames[i])) continue;
        vexa::Armature* glow = vexa::Armature::create("jbgq");
        if (!glow) return;
        glow->setName(kAwardGlowNames[i]);
        glow->setPosition(places[i]);
        // The second glow is the first one mirrored, for the opposite side.
        if (i == 1) glow->setScaleX(-glow->getScaleX());
        parent->addChild(glow, (tint ? tint->getLocalZOrder() : 0) + 1);
        glow->setCameraMask(getRootNode()->getCameraMask(), true);
        glow->getAnimation()->play("state", -1, 1);
    }
}

void CUIGameMain::onStateLeft(const USER_EVENTDATA& e) {
    const CPlayerState* state = stateOf(e);
    if (!state) return;
    if (state->getStateType() == PS_AWARD_SPRINT) {
        vexa::Node* tint = getNodeChildRecursive("Image_timefreeze");
        vexa::Node* parent = tint ? tint->getParent() : getRootNode();
        for (const char* name : kAwardGlowNames)
            if (vexa::Node* glow = parent ? parent->getChildByName(name) : nullptr) glow->removeFromParent();
    } else if (state->getStateType() == PS_START) {
        vexa::Node* panel = getNodeChildRecursive("Panel_djs");
        // With the tag present, go is still on show and its own action closes the panel. Without
        // it nothing else is due to close the panel, so that happens here.
        if (panel && !panel->getActionByTag(kActionTag)) {
            panel->setVisible(false);
            setShown(getNodeChildRecursive("tooltipsGoal"), false);
        }
    }
}

// ---- the end of a run -------------------------------------------------------------------------

void CUIGameMain::onGameStateChanged(const USER_EVENTDATA&) {
    // Not every change of state ends a run; onGameResult sorts out the others.
    onGameResult();
}

bool CUIGameMain::canRevive(CGameWorld* w) {
    if (!w) return false;
    vexa::Configuration* config = vexa::Configuration::getInstance();
    // Without a configuration the limit is 0, which allows no revive.
    const int limit = config ? config->getValue("canResurgenceTime").asInt() : 0;
    // With a limit of 1 the first loss passes at count 0, and the next one fails at count 1.
    if (w->getReviveCount() >= limit) return false;
    const CGameResultChecker* c = w->getResultChecker();
    // No time condition means no time limit. The comparison is strict: a target of 60 with 60 used
    // up gives false.
    const auto* time =
        c ? static_cast<const CResultCondition_Time*>(c->getCondition(CResultCondition::TYPE_TIME)) : nullptr;
    // A run whose time is up cannot go on.
    return !time || time->target > w->getThisGameUseTime();
}

// Runs when the guide opened by onGameResult is done. A dead player is revived in place; otherwise
// the scene is restarted.
void CUIGameMain::tutorialLossDone() {
    CGameWorld* w = world();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    if (!w || !p) return;
    if (p->isDead()) {
        p->resurgence(); // free during the tutorial, and not counted
        // onGameResult paused the world, so a revived player needs it running again.
        w->resume();
        return;
    }
    // Lost with the player alive (its time ran out): the level starts again.
    CSceneMgr* scenes = CSceneMgr::getInstance();
    if (auto* scene = dynamic_cast<GameScene*>(scenes ? scenes->getCurScene() : nullptr)) scene->restart();
}

void CUIGameMain::showEndlessLoss(CGameWorld* w) {
    CUISystem* ui = CUISystem::getInstance();
    auto* endless = dynamic_cast<CGameWorld_Endless*>(w);
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!ui) return;
    // No further chance without an endless world or records, when canRevive refuses, or once the
    // closing sprint is used: the run ends with DT_WUJIN.
    if (!endless || !record || !canRevive(w) || endless->isEndSprintUsed()) {
        ui->showDialog(DT_WUJIN);
        return;
    }
    // An item must be both selected and in stock; selected with 0 left does not count.
    auto chosen = [record](int item) { return record->isSelectItem(item) && record->getItemNum(item) > 0; };
    const bool revived = w->getReviveCount() > 0;
    // The revive item is offered once a run; the closing sprint follows a revive already used,
    // or comes at once when no revive item was chosen.
    if (chosen(GIT_RESURGENCE) && !revived) {
        // showDialog may give back another type or null, so the dialog is set to the revive item
        // only after the cast succeeds.
        if (auto* offer = dynamic_cast<CUIEndlessUseItem*>(ui->showDialog(DT_ENDLESS_USE_ITEM)))
            offer->changeType(CUIEndlessUseItem::TYPE_RESURGENCE);
        return;
    }
    // With both items chosen and a limit of 2, a loss at revive count 0 offers the revive, and one
    // at count 1 gets here. endSprint stands last because it acts: it is called only when the
    // other tests hold, and if it returns false the result dialog follows.
    if (chosen(GIT_END_SPRINT) && (revived || !record->isSelectItem(GIT_RESURGENCE)) && endless->endSprint())
        return;
    ui->showDialog(DT_WUJIN);
}

void CUIGameMain::onGameResult() {
    CSceneMgr* scenes = CSceneMgr::getInstance();
    // The event may arrive while another scene is current; the result dialogs belong over the game
    // scene only.
    if (!scenes || scenes->getCurSceneType() != CSceneMgr::kGameSceneTag) return;
    CGameWorld* w = world();
    CUISystem* ui = CUISystem::getInstance();
    if (!w || !ui) return;
    if (w->getGameState() == EGS_WON) {
        ui->showDialog(DT_WIN);
        return;
    }
    // Any state but won and lost is no end of a run.
    if (w->getGameState() != EGS_LOST) return;

    CtGuide* guide = CtGuide::getInstance();
    // Without a guide the tutorial counts as finished, and the loss is handled as usual.
    const int step = guide ? guide->getStep() : CtGuide::kFinishedStep;
    if (step == 2 || step == 3) {
        // The tutorial's first runs end in no result: the guide explains, and its tap lets the
        // run go on (or start again).
        w->pause();
        // The guide may have to wait, so the world is paused once more just before it opens. Both
        // callbacks run later and get their world through whileInWorld instead of capturing w.
        guide->showGuideWhenFree(whileInWorld(w, [](CGameWorld* paused) {
            paused->pause();
            CUIGuide::open(2, nullptr, whileInWorld(paused, [](CGameWorld*) { tutorialLossDone(); }));
        }));
        return;
    }
    if (w->type() == 2) {
        showEndlessLoss(w);
        return;
    }
    // DT_LOST is for a loss that can still be revived, DT_LOST2 for a final one.
    ui->showDialog(canRevive(w) ? DT_LOST : DT_LOST2);
}
