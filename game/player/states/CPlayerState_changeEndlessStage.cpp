/*
 * Announces the stage change on the event bus as soon as the state is entered, and adds no
 * movement or timing of its own.
 */
#include "game/player/states/CPlayerState_changeEndlessStage.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"

#include <new>

CPlayerState* CPlayerState_changeEndlessStage::create() {
    return new (std::nothrow) CPlayerState_changeEndlessStage();
}

bool CPlayerState_changeEndlessStage::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_STAGE_CHANGE_BEGINS));
    return true;
}
