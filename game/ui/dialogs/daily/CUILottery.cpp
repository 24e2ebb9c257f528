/*
 * Runs the lottery wheel. A draw is first spent in the record, then its prize is chosen and given,
 * and the spin that follows merely reveals a result already settled. The _remaining field links
 * the two halves of the countdown: refreshUI sets it from the record and the server time, and
 * timeUpdate counts it down and calls refreshUI again at the end. A negative value means a draw is
 * free.
 */
#include "game/ui/dialogs/daily/CUILottery.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/DialogWidgets.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/audio/EffectEngine.h"
#include "engine/base/Configuration.h"
#include "engine/base/Random.h"
#include "engine/ui/Helper.h"

#include <algorithm>
#include <cmath>

namespace {

CGameRecordDataMgr* record() {
    return CGameRecordDataMgr::getInstance();
}

void recordChanged() {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_RECORD_CHANGED)));
}

void gold(int n) {
    if (CGameRecordDataMgr* r = record()) r->addGold(n);
}

void gems(int n) {
    if (CGameRecordDataMgr* r = record()) r->addGem(n);
    CGameStatis::tj_getGem(GEM_SOURCE_LOTTERY, n);
}

/** A role not owned yet, else its worth in gems. */
void roleOrGems(int role, int gemWorth) {
    CGameRecordDataMgr* r = record();
    if (!r) return;
    // A level below 1 means the role is not owned; winning it sets level 1, while an owned role
    // keeps its level and pays gems.
    if (r->getRoleLv(role) < 1)
        r->changeRoleLv(role, 1);
    else
        gems(gemWorth);
}

// The bounds are cumulative and must ascend, with the last equal to kLotteryDrawMax. A row's
// chance is its bound less the one before: segment 5 wins on 16101 to 16110, so 10 draws in 29310,
// and segment 7 on 16311 to 24310, so 8000. Changing one row's chance means shifting the bounds
// after it.
constexpr LOTTERY_PRIZE kPrizes[] = {
    {2000, 1, 180.0f, "ui/res/activity/cj_b4.png", [] { gold(3000); }},
    {10000, 2, 45.0f, "ui/res/activity/cj_b7.png",
     [] {
         if (CGameRecordDataMgr* r = record()) {
             r->addItem(GIT_TIMEFREEZE, 1);
             r->addItem(GIT_END_SPRINT, 1);
         }
     }},
    {16000, 3, 135.0f, "ui/res/activity/cj_b5.png", [] { gems(4); }},
    {16100, 4, 225.0f, "ui/res/activity/cj_b3.png", [] { gems(100); }},
    {16110, 5, 270.0f, "ui/res/activity/cj_b2.png", [] { roleOrGems(CUILottery::kBigRole, 366); }},
    {16310, 6, 90.0f, "ui/res/activity/cj_b6_1.png", [] { roleOrGems(CUILottery::kSmallRole, 60); }},
    {24310, 7, 315.0f, "ui/res/activity/cj_b1.png", [] { gold(1000); }},
    {29310, 8, 360.0f, "ui/res/activity/cj_b8.png",
     [] {
         if (CGameRecordDataMgr* r = record()) r->addPower(6);
     }},
};

const LOTTERY_PRIZE* prizeOfSegment(int segment) {
    for (const LOTTERY_PRIZE& p : kPrizes)
        if (p.segment == segment) return &p;
    return nullptr;
}

} // namespace

std::span<const LOTTERY_PRIZE> CUILottery::prizeTable() {
    return kPrizes;
}

// Takes the first bound that reaches r: 2000 wins segment 1, 2001 segment 2. An r below 1 also
// lands on the first row, and one above the last bound falls through to the last row.
const LOTTERY_PRIZE& CUILottery::prizeFor(int r) {
    for (const LOTTERY_PRIZE& p : kPrizes)
        if (p.upperBound >= r) return p;
    return kPrizes[std::size(kPrizes) - 1];
}

std::string CUILottery::formatWait(double seconds) {
    // The small subtraction keeps floating-point noise from adding a second: 42.0000000001 gives
    // 42, while 42.2 gives 43. Zero and negative waits give 0.
    const long long total = seconds > 0 ? static_cast<long long>(std::ceil(seconds - 1e-9)) : 0;
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0) return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
    if (m > 0) return std::to_string(m) + ":" + std::to_string(s);
    return std::to_string(s);
}

CUILottery::~CUILottery() = default;

bool CUILottery::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    // A layout without the wheel still works: Lottery then shows the prize at once instead of
    // spinning.
    _wheel = getNodeChildRecursive("Panel_arm");
    _fin = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_fin"));
    // The finish animation and the prize picture stay hidden until onLotteryFin shows them.
    dialogwidgets::setShown(_fin, false);
    dialogwidgets::setShown(getNodeChildRecursive("Image_prize"), false);
    bindButton("Button_close", [this] { hide(); });
    bindButton("Button_go", [this] { onLottery(); });
    refreshUI();
    return true;
}

void CUILottery::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    // The callback holds this dialog, so uiOnExit has to unschedule it under the same key.
    if (vexa::Node* root = getRootNode()) root->schedule([this](float dt) { timeUpdate(dt); }, kUpdateKey);
    refreshUI();
}

void CUILottery::uiOnExit() {
    if (vexa::Node* root = getRootNode()) root->unschedule(kUpdateKey);
    // A sound still turning would outlive the wheel.
    if (_turnSound)
        if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->stopEffect(_turnSound);
    _turnSound = 0;
    dropUserEventLse();
    CBaseUIDialog::uiOnExit();
}

bool CUILottery::onUserEvent(USER_EVENTDATA e) {
    switch (e.getEventCodeInt()) {
    case UEV_GAME_FREE_LOTTERY:
    // Until the server time is known the countdown can show just the full wait, so its arrival
    // calls for a new calculation.
    case UEV_GAME_TIME_KNOWN:
        refreshUI();
        return false;
    default:
        return false;
    }
}

bool CUILottery::isTurning() const {
    return _wheel && _wheel->getActionByTag(kSpinTag) != nullptr;
}

void CUILottery::onLottery() {
    // A second draw during a spin would start another spin on the same wheel and overwrite the
    // handle of the turning sound.
    if (isTurning()) return;
    CGameRecordDataMgr* r = record();
    if (!r || r->getLotteryLTime() < 1) return;
    if (r->subLotteryLTime(1) != 1) return; // no server time: the draw stays
    // The draw is spent by now, so the free badge gives way to the countdown before the wheel
    // starts.
    refreshUI();
    timeUpdate(0);
    Lottery(1);
}

void CUILottery::Lottery(int kind) {
    const LOTTERY_PRIZE& prize = prizeFor(vexa::Random::getInstance().randomInt(1, kLotteryDrawMax));
    // Given before the spin, so closing the dialog while the wheel turns does not lose the prize.
    if (prize.give) prize.give();
    // Sent after the prize is given, so listeners that read the record find the new amounts.
    recordChanged();
    _lastSegment = prize.segment;
    dialogwidgets::setShown(_fin, false);
    dialogwidgets::setShown(getNodeChildRecursive("Image_prize"), false);
    if (_wheel) {
        vexa::Random& random = vexa::Random::getInstance();
        const int fastTurns = random.randomInt(5, 7);
        const int slowTurns = random.randomInt(3, 4);
        // The whole turns keep the wheel's resting angle; the last turn is measured from it, so
        // a second draw in the same sitting stops on its own segment too.
        const float rest = std::fmod(_wheel->getRotation(), 360.0f);
        // The angle still to turn from rest to the prize. After segment 2 the wheel rests at 45;
        // segment 1 stops at 180, so the last turn is 135 degrees.
        float last = std::fmod(prize.stopAngle - rest, 360.0f);
        // fmod keeps the sign of its first argument, so going from 180 to 45 gives -135, which
        // becomes 225. The same segment twice gives 0, which becomes a full turn; the wheel thus
        // keeps turning forward and the last step has a duration above 0.
        if (last <= 0.0f) last += 360.0f;
        vexa::Node* wheel = _wheel;
        const int segment = prize.segment;
        // The four quarter turns add up to 360 degrees and so leave the resting angle alone; just
        // the final step changes it. Its time grows with its angle: 135 degrees take 2.25 seconds
        // before easing.
        vexa::Sequence* slowDown = vexa::Sequence::create({
            vexa::RotateBy::create(0.7f, 90.0f),
            vexa::RotateBy::create(1.0f, 90.0f),
            vexa::RotateBy::create(1.4f, 90.0f),
            vexa::RotateBy::create(1.8f, 90.0f),
            vexa::RotateBy::create(last / 60.0f, last),
        });
        // The turns before the slowdown must be whole ones, since the last angle was computed from
        // the resting position. The middle callback drops them again: from 45, 5 fast and 3 slow
        // turns reach 2925, which goes back to 45. One ease covers the whole slowdown, so its
        // steps blend into one braking movement.
        vexa::Sequence* spin = vexa::Sequence::create({
            vexa::Repeat::create(vexa::RotateBy::create(0.2f, 360.0f), static_cast<unsigned>(fastTurns)),
            vexa::Repeat::create(vexa::RotateBy::create(0.5f, 360.0f), static_cast<unsigned>(slowTurns)),
            vexa::CallFunc::create([wheel] { wheel->setRotation(std::fmod(wheel->getRotation(), 360.0f)); }),
            vexa::EaseSineOut::create(slowDown),
            vexa::CallFunc::create([this, segment] { onLotteryFin(segment); }),
        });
        if (spin) {
            // isTurning finds the spin by this tag; without it the button would accept a draw
            // while the wheel turns.
            spin->setTag(kSpinTag);
            _wheel->runAction(spin);
        }
    }
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) _turnSound = sfx->playEffect(kTurnSound);
    CGameStatis::tj_lottery(kind, prize.segment);
    // With no wheel there is no spin to call onLotteryFin. It comes after the sound has started,
    // so that it can stop it.
    if (!_wheel) onLotteryFin(prize.segment);
}

void CUILottery::onLotteryFin(int segment) {
    // An unknown segment leaves the prize picture hidden, but the rest of the finish still runs.
    if (const LOTTERY_PRIZE* prize = prizeOfSegment(segment)) {
        vexa::Node* image = getNodeChildRecursive("Image_prize");
        dialogwidgets::setImage(image, prize->image);
        dialogwidgets::setShown(image, true);
    }
    if (_fin) {
        _fin->setVisible(true);
        if (_fin->getAnimation()) _fin->getAnimation()->play("state1", -1, 0);
    }
    playSound(kPrizeSound);
    if (_turnSound)
        if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->stopEffect(_turnSound);
    _turnSound = 0;
    // The refresh in onLottery ran before the prize was given, so this one turns a role just won
    // into its gems.
    refreshUI();
}

void CUILottery::refreshUI() {
    CGameRecordDataMgr* r = record();
    // Each role's picture gives way to the gems it is worth once owned.
    struct RoleSlot {
        const char* picture;
        int role;
    };
    for (const RoleSlot& slot :
         {RoleSlot{"Image_role_npp", kBigRole}, RoleSlot{"Image_role_zyg", kSmallRole}}) {
        vexa::Node* picture = getNodeChildRecursive(slot.picture);
        const bool owned = r && r->getRoleLv(slot.role) >= 1;
        dialogwidgets::setShown(picture, !owned);
        vexa::Node* place = picture ? picture->getParent() : nullptr;
        // Both role slots use the name "Image_t_gem", so the search starts at the picture's own
        // parent to reach the right one.
        dialogwidgets::setShown(place ? vexa::ui::Helper::seekNodeByName(place, "Image_t_gem") : nullptr,
                                owned);
    }
    dialogwidgets::setShown(getNodeChildRecursive("Image_vip"), false);
    vexa::Node* timeText = getNodeChildRecursive("Text_time");
    vexa::Node* free = getNodeChildRecursive("Image_free");
    // The countdown's caption goes with it.
    vexa::Node* caption = getNodeChildRecursive("Text_next");
    if (r && r->getLotteryLTime() >= 1) {
        dialogwidgets::setShown(free, true);
        dialogwidgets::setShown(timeText, false);
        dialogwidgets::setShown(caption, false);
        // The negative value makes timeUpdate return at once while a draw is free.
        _remaining = -1.0;
        return;
    }
    const int wait = vexa::Configuration::getInstance()->getValue("mxjLotteryCDTime").asInt();
    const int64_t now = r ? r->getCurTime() : 0;
    // Without a server time the wait cannot be known: the countdown shows the whole wait.
    const double left = now > 0 ? static_cast<double>(r->getLastLotteryTime() + wait - now) : wait;
    // Clamped to 0 because a negative value would mean a free draw and stop the countdown before
    // the record grants one.
    _remaining = std::max(0.0, left);
    dialogwidgets::setShown(free, false);
    dialogwidgets::setShown(timeText, true);
    dialogwidgets::setShown(caption, true);
    dialogwidgets::setText(timeText, formatWait(_remaining));
}

void CUILottery::timeUpdate(float dt) {
    if (_remaining < 0) return;
    _remaining -= dt;
    if (_remaining > 0) {
        dialogwidgets::setText(getNodeChildRecursive("Text_time"), formatWait(_remaining));
        return;
    }
    // The wait is over: the record store grants the draw on its own frame; until then the
    // countdown rests at 0 and looks again.
    refreshUI();
    // If the new calculation still leaves time, this writes it out. A step of 0 takes nothing off,
    // so the call ends in the branch above and does not recurse further.
    if (_remaining > 0) timeUpdate(0);
}
