// CGameRecordDataMgr: power, spent to start runs and recovering over server time. The recovery
// clock is the stored time of the last recovery step; one step is due an interval after it.
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/record/RecordKeys.h"
#include "game/record/RecordValueText.h"

#include "engine/base/Configuration.h"

#include <algorithm>

int CGameRecordDataMgr::addPower(int n) {
    const int v = addAmount(recordkey::POWER.key, recordIntOfText(recordkey::POWER.defaultText), n);
    if (v >= getMaxPower()) {
        _recoveringPower = false;
        _recoveryClockPending = false;
    }
    return v;
}

int CGameRecordDataMgr::subPower(int n) {
    const int before = getPower();
    const int v = subAmount(recordkey::POWER.key, recordIntOfText(recordkey::POWER.defaultText), n);
    if (v < getMaxPower()) {
        _recoveringPower = true;
        // The recovery clock starts when power leaves the maximum, from wherever above it the
        // run started (an endless run from 11 leaves 9). Without a server time it starts as
        // soon as one is known, so the step is not counted from an old recovery time.
        if (before >= getMaxPower()) {
            const int64_t now = isServerTimeKnown() ? getCurTime() : 0;
            if (now != 0) {
                refreshRecoverPowerTime(now);
                _recoveryClockPending = false;
            } else {
                _recoveryClockPending = true;
            }
        }
    }
    return v;
}

int64_t CGameRecordDataMgr::getLastRecoverPowerTime() {
    if (_lastRecoverTimeCache > 0) return _lastRecoverTimeCache;
    const char* key = recordkey::LAST_RECOVER_POWER_TIME.key;
    int64_t t = getTimeForKey(key, 0);
    // Never stored (or damaged, which would read as 1970 and hand out every step at once):
    // the clock runs from now.
    if (t <= 0) t = getCurTime();
    _lastRecoverTimeCache = t;
    return t;
}

void CGameRecordDataMgr::refreshRecoverPowerTime(int64_t t) {
    setTimeForKey(recordkey::LAST_RECOVER_POWER_TIME.key, t);
    _lastRecoverTimeCache = t;
}

PURCHASE_RESULT CGameRecordDataMgr::checkRunPower(int worldType) {
    return getPower() >= getRunPowerCost(worldType) ? PURCHASE_DONE : PURCHASE_LACK_POWER;
}

void CGameRecordDataMgr::recoverPower(int64_t now) {
    if (_recoveryClockPending) {
        refreshRecoverPowerTime(now);
        _recoveryClockPending = false;
    }
    if (!_recoveringPower) return;
    // The times first (the last step's is cached): most frames end here without reading the
    // store.
    const int64_t last = getLastRecoverPowerTime();
    if (last > now) {
        // The server time went back behind the clock (a new answer after a jump): the clock
        // starts again from now rather than stalling until the old time comes round.
        refreshRecoverPowerTime(now);
        return;
    }
    if (now < last + _powerRecoverInterval) return;
    const int power = getPower();
    if (power >= getMaxPower()) return;
    vexa::Configuration* config = vexa::Configuration::getInstance();
    const int add = config ? config->getValue("powerRecoverAddNum").asInt() : 0;
    addPower(std::clamp(add, 0, getMaxPower() - power));
    // One step a frame: after a long absence the missing steps follow frame by frame.
    refreshRecoverPowerTime(last + _powerRecoverInterval);
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_RECORD_CHANGED)));
}
