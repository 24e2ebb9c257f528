/*
 * Switches the freeze of the monsters on and off through the event bus and times how long it
 * lasts. Entry posts the opening event and starts the sound, the tick counts down and asks the
 * player for the end, and exitState posts the closing event. Each entry has to be followed by an
 * exit, or the freeze is never lifted from here.
 */
#include "game/player/states/CPlayerState_ItemTimeFreeze.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/player/states/ItemSubStateParts.h"
#include "game/world/GAME_OBJECT_TYPE.h"

#include "engine/audio/EffectEngine.h"

namespace {
void postFreeze(bool open) {
    // The bus as it is: a sub-state left while the game shuts down posts nothing.
    if (CEventMgr* bus = CEventMgr::_singleton)
        bus->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, UEV_GAME_TIME_FREEZE,
                           vexa::Value(vexa::ValueMap{{"open", vexa::Value(open)},
                                                      {"objectType", vexa::Value(int(OT_MONSTER))}})));
}
} // namespace

bool CPlayerState_ItemTimeFreeze::enterState(USER_EVENTDATA e) {
    CPlayerState_item::enterState(e);
    // The full length is kept apart from the countdown, so it can still be read while the
    // remaining time shrinks.
    _duration = itemstate::floatOr(itemstate::mapOf(e), "time", 0.0f);
    _remaining = _duration;
    postFreeze(true);
    itemstate::stopSound(_sound);
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) _sound = sfx->playEffect("item7.ogg");
    return true;
}

void CPlayerState_ItemTimeFreeze::exitState() {
    // Zeroed before the closing event goes out, so a listener that asks for the remaining time
    // gets 0.
    _remaining = 0.0;
    postFreeze(false);
    itemstate::stopSound(_sound);
    CPlayerState_item::exitState();
}

bool CPlayerState_ItemTimeFreeze::stateTick(float dt) {
    CPlayerState_item::stateTick(dt);
    _remaining -= dt;
    if (itemstate::timeIsUp(_remaining) && _player)
        _player->onPlayerStateEvent("TimeFreezeEnd", USER_EVENTDATA());
    return true;
}
