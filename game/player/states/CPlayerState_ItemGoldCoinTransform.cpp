/*
 * Multiplies picked-up coins for a limited time and announces over the event bus when that time
 * starts and stops. Entry reads the time and the factor from the event data, and the tick counts
 * the time down. The tick only asks for the end; the closing event and the reset to a factor of 1
 * happen in exitState.
 */
#include "game/player/states/CPlayerState_ItemGoldCoinTransform.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/player/states/ItemSubStateParts.h"

namespace {
void postTransform(int changeType) {
    // The bus as it is: a sub-state left while the game shuts down posts nothing.
    if (CEventMgr* bus = CEventMgr::_singleton)
        bus->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, UEV_GAME_COIN_TRANSFORM,
                           vexa::Value(vexa::ValueMap{{"changeType", vexa::Value(changeType)}})));
}
} // namespace

bool CPlayerState_ItemGoldCoinTransform::enterState(USER_EVENTDATA e) {
    CPlayerState_item::enterState(e);
    const vexa::ValueMap& data = itemstate::mapOf(e);
    _remaining = itemstate::floatOr(data, "time", 0.0f);
    _multiple = itemstate::intOr(data, "multipleNum", 1);
    postTransform(1);
    itemstate::playOnce("item1.ogg");
    return true;
}

void CPlayerState_ItemGoldCoinTransform::exitState() {
    postTransform(0);
    _remaining = 0.0;
    _multiple = 1;
    CPlayerState_item::exitState();
}

bool CPlayerState_ItemGoldCoinTransform::stateTick(float dt) {
    CPlayerState_item::stateTick(dt);
    _remaining -= dt;
    // The count may run below zero: the request is repeated on each further tick until the
    // sub-state is left.
    if (itemstate::timeIsUp(_remaining) && _player)
        _player->onPlayerStateEvent("goldCoinTranEnd", USER_EVENTDATA());
    return true;
}

bool CPlayerState_ItemGoldCoinTransform::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name != "getTheGoldCoin" || !_player) return false;
    const vexa::ValueMap& coin = itemstate::mapOf(e);
    // With a factor of 2, a coin whose addCoinNum is 5 adds 10 of its coinType.
    _player->changeGoldCoinNum(vexa::valueForKey(coin, "coinType").asInt(),
                               _multiple * vexa::valueForKey(coin, "addCoinNum").asInt());
    return true;
}
