/*
 * Gives states their default life: preparing, entering and leaving each dispatch one immediate
 * event with the state's address, and ticks and player events have no effect.
 */
#include "game/player/states/CPlayerState.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"

CPlayerState::~CPlayerState() = default;

void CPlayerState::postStateEvent(int code) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(
            USER_EVENTDATA(UEC_PLAYER_STATE, code, vexa::Value(static_cast<void*>(this))));
}

bool CPlayerState::prepareState(CPlayer* player, const std::string&, USER_EVENTDATA) {
    // Stored before the event goes out, so a listener that asks the state for its player gets this
    // one.
    _player = player;
    postStateEvent(UEV_PLAYER_STATE_PREPARE);
    return true;
}

bool CPlayerState::enterState(USER_EVENTDATA) {
    postStateEvent(UEV_PLAYER_STATE_ENTER);
    return true;
}

void CPlayerState::exitState() {
    postStateEvent(UEV_PLAYER_STATE_EXIT);
}

bool CPlayerState::stateTick(float) {
    return true;
}

bool CPlayerState::onPlayerEvent(const std::string&, USER_EVENTDATA) {
    return false;
}
