/*
 * Builds the rise as one tagged action on the render node, whose last step sends the event that
 * ends the jump. Entry works out height and time; a time speed change and exit then reach the
 * running action only through its tag. Exit also queues the guide step 3 lesson, a chain of
 * callbacks that take the world through whileInWorld before using it.
 */
#include "game/player/states/CPlayerState_jump.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/player/states/PlayerStateActions.h"
#include "game/record/CtGuide.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

#include <new>

CPlayerState* CPlayerState_jump::create() {
    return new (std::nothrow) CPlayerState_jump();
}

bool CPlayerState_jump::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    CPlayer* player = _player;
    // Without a player the entry still reports success, but no action runs and so no "jumpEnd" is
    // sent.
    if (!player) return true;
    player->playAnimation("jump");
    playerstate::playSound("jump_1.ogg");

    const PLAYER_CONFIGDATA* role = player->getPlayerConfig();
    const float height = role ? role->jumpHeight : 0.0f;
    const float speed = role ? role->jumpSpeed : 0.0f;
    // A bounce may be stronger or weaker than a plain jump, at the same speed.
    const vexa::Value& data = e.getEventData();
    // A float of 1.5 on a jumpHeight of 200 gives 300, which at a jumpSpeed of 600 takes 0.5 s; an
    // integer in the event is ignored and leaves the plain 200.
    const bool scaled =
        data.getType() == vexa::Value::Type::FLOAT || data.getType() == vexa::Value::Type::DOUBLE;
    _riseHeight = scaled ? data.asFloat() * height : height;
    _riseTime = playerstate::travelTime(_riseHeight, speed);

    auto* rise = vexa::Sequence::create({
        vexa::JumpBy::create(_riseTime, vexa::Vec2(0.0f, _riseHeight), 0.0f, 1),
        vexa::CallFunc::create(whileInWorld(player, [](CPlayer* p) { p->playAnimation("airStaying"); })),
        vexa::DelayTime::create(kHangTime),
        playerstate::sendLater(player, "jumpEnd"),
    });
    // The ease bends the time of the whole sequence, hang included: with a 0.4 s rise, 0.8 of the
    // 0.5 s total is reached after about 0.3 s, so the top lasts about 0.2 s at normal time speed.
    playerstate::runTimedAction(player, vexa::EaseSineOut::create(rise), kActionTag);
    return true;
}

void CPlayerState_jump::exitState() {
    CtGuide* guide = CtGuide::getInstance();
    // _player is tested here because showJumpGuide uses it unchecked.
    if (!_guideShown && _player && guide && guide->getStep() == 3) showJumpGuide();
    playerstate::stopTaggedAction(_player, kActionTag);
    CPlayerState::exitState();
}

void CPlayerState_jump::showJumpGuide() {
    _guideShown = true;
    CGameWorld* world = _player->getGameWorld();
    vexa::Director* director = vexa::Director::peekInstance();
    if (!world || !director) return;
    // Out of the state change, on the next frame: the world stops, the guide shows how to jump
    // in the air, and its tap lets the world go on with a double jump.
    director->getScheduler()->performFunctionInMainThread(whileInWorld(world, [](CGameWorld* w) {
        CtGuide* g = CtGuide::_singleton;
        if (!g) return;
        g->showGuideWhenFree(whileInWorld(w, [](CGameWorld* paused) {
            paused->pause();
            CUIGuide::open(3, nullptr, whileInWorld(paused, [](CGameWorld* resumed) {
                               CSceneMgr* scenes = CSceneMgr::_singleton;
                               if (scenes && scenes->getCurSceneType() == CSceneMgr::kGameSceneTag)
                                   resumed->resume();
                               // Queued so that the jump input goes out after this callback, with
                               // its resume, has returned, and not from inside the tap.
                               vexa::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
                                   if (CEventMgr* bus = CEventMgr::_singleton)
                                       bus->dispatchUserEventImm(
                                           USER_EVENTDATA(UEC_GAME, UEV_GAME_JUMP_INPUT));
                               });
                           }));
        }));
    }));
}

bool CPlayerState_jump::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name == "Event_timeSpeedChange") {
        // The event counts as handled even when no jump action is running to retime.
        playerstate::retimeAction(_player, kActionTag);
        return true;
    }
    return CPlayerState::onPlayerEvent(name, e);
}
