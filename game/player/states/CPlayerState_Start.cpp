/*
 * Counts whole seconds off the accumulated frame time, announces each one, and at zero passes the
 * player on with a single starting event. The number announced on entry is 3; stateTick announces
 * 2, 1 and 0, and beginRun follows the last of them. Gravity is switched on at entry and off at
 * exit, so it acts on the body only while this state lasts.
 */
#include "game/player/states/CPlayerState_Start.h"

#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/player/SPRINT_TYPE.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/player/states/PlayerStateActions.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameWorld.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonTrackEntry.h"
#include "engine/physics/PhysicsBody.h"

#include <new>

namespace {

// A second is counted when the accumulated frame time is this close to it (thirty frames of
// 1/30 s add up to slightly less than 1 in single precision).
constexpr float kSecondTolerance = 1e-6f;

// The dashing role's sprint at the end of the countdown.
constexpr float kDashTime = 1.5f;
constexpr int kDashSpeed = 700;

// An endless run starts with a start sprint the player chose and has in stock.
bool hasStartItem(CGameRecordDataMgr* record, GAME_ITEM_TYPE item) {
    // A selected item with a stock of 0 does not count, nor does anything without a record.
    return record && record->isSelectItem(item) && record->getItemNum(item) > 0;
}

} // namespace

CPlayerState* CPlayerState_Start::create() {
    return new (std::nothrow) CPlayerState_Start();
}

bool CPlayerState_Start::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    if (vexa::PhysicsBody* body = _player ? _player->getPhyBody() : nullptr) {
        body->setDynamic(true);
        body->setGravityEnable(true);
    }
    _countdown = kCountdownSeconds;
    _accumulator = 0.0f;
    if (e.hasEventData()) _startValue = e.getEventData().asInt();
    // The event carries this object itself, so the countdown and the start value must be set
    // before it is posted.
    playerstate::postGameEvent(UEV_GAME_COUNTDOWN, vexa::Value(static_cast<void*>(this)));
    return true;
}

void CPlayerState_Start::exitState() {
    if (vexa::PhysicsBody* body = _player ? _player->getPhyBody() : nullptr) {
        body->setGravityEnable(false);
        body->setDynamic(true);
        // Clears what gravity has given the body, so that no leftover speed carries on into the
        // next state.
        body->resetForces();
        body->setMoment(0.0f);
        body->setVelocity(vexa::Vec2::ZERO);
        body->setAngularVelocity(0.0f);
    }
    CPlayerState::exitState();
}

bool CPlayerState_Start::stateTick(float dt) {
    CPlayerState::stateTick(dt);
    if (!_player) return true;
    if (vexa::PhysicsBody* body = _player->getPhyBody()) body->resetForces();
    if (vexa::SkeletonAnimation* skeleton = _player->getSkeleton(); skeleton && _player->isMoved()) {
        const vexa::SkeletonTrackEntry* current = skeleton->getCurrent(0);
        // Set only when another animation is on track 0; setting it on every tick would keep
        // throwing it back to its first frame.
        if (!current || current->getAnimationName() != "move") skeleton->setAnimation(0, "move", true);
    }
    // Once the countdown is at 0, further ticks stop here, so beginRun runs once per countdown.
    if (_countdown <= 0) return true;
    _accumulator += dt;
    if (_accumulator + kSecondTolerance < 1.0f) return true;
    // The excess is kept, not dropped: 1.02 s leaves 0.02 s for the next second. A tick takes off
    // at most one second, so after one of 2.5 s the remaining 1.5 s is counted from the next tick
    // on.
    _accumulator -= 1.0f;
    --_countdown;
    playerstate::postGameEvent(UEV_GAME_COUNTDOWN, vexa::Value(static_cast<void*>(this)));
    if (_countdown == 0) beginRun();
    return true;
}

void CPlayerState_Start::beginRun() {
    CPlayer* player = _player;
    CGameWorld* world = player->getGameWorld();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const bool endless = world && world->type() == 2;
    // The order decides: an award level uses no stock, and with both items chosen only the super
    // sprint is tried. If that one is refused, the small sprint does not step in.
    if (world && world->isAwardLevel()) {
        player->onPlayerStateEvent("startAwardSprint", USER_EVENTDATA());
    } else if (endless && hasStartItem(record, GIT_SUPER_SPRINT)) {
        // The record is not null in this branch, because hasStartItem has tested it.
        if (player->onPlayerStateEvent("startSuperSprint", USER_EVENTDATA()))
            record->subItem(GIT_SUPER_SPRINT, 1);
    } else if (endless && hasStartItem(record, GIT_SMALL_SPRINT)) {
        // Taken only for a sprint that started, like the super sprint.
        if (player->onPlayerStateEvent("startSmallSprint", USER_EVENTDATA()))
            record->subItem(GIT_SMALL_SPRINT, 1);
    } else if (player->getPlayerType() == 2) {
        // These are keys CPlayerState_Sprint reads from its map: 700 for 1.5 s makes a flight of
        // 1050.
        vexa::ValueMap sprint{{"time", vexa::Value(kDashTime)},
                              {"speed", vexa::Value(kDashSpeed)},
                              {"sprintType", vexa::Value(static_cast<int>(SPRINT_ITEM))}};
        player->onUserEvent(
            USER_EVENTDATA(UEC_NAMED, vexa::Value(UEN_START_SPRINT), vexa::Value(std::move(sprint))));
    } else {
        player->onPlayerStateEvent("go", USER_EVENTDATA());
    }
}
