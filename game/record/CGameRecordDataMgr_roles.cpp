// CGameRecordDataMgr: role levels, unlocks and upgrades. Levels run 1 .. 10 (0 = not owned);
// the prices are the role table's (CPlayerConData).
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/CPlayerConData.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/record/RecordKeys.h"
#include "game/record/RecordValueText.h"

#include <algorithm>

namespace {

/** Unlock types of the role table's offers. */
enum ROLE_UNLOCK_TYPE : int {
    // The role table's unlockType and unlockType2 are compared with these numbers, so they must
    // match its data. unlockRoleByPrice sells only the gold and gem types.
    ROLE_UNLOCK_NONE = 0,
    ROLE_UNLOCK_TASK = 1,
    ROLE_UNLOCK_GOLD = 2,
    ROLE_UNLOCK_GEM = 3,
    ROLE_UNLOCK_EVERYONE = 4,
};

// Null when the role table does not exist; callers test the result before reading prices.
const PLAYER_CONFIGDATA* roleConfig(int role) {
    const CPlayerConData* roles = CPlayerConData::_singleton;
    return roles ? roles->getPlayerCon(role) : nullptr;
}

void post(int code, const vexa::Value& data = vexa::Value()) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
}

} // namespace

// Levels only go up: at level 9 a request for 12 stores 10, and at level 4 a request for 3 returns
// 4 with nothing stored or posted.
int CGameRecordDataMgr::changeRoleLv(int role, int level) {
    const int current = getRoleLv(role);
    const int next = std::min(level, kMaxRoleLv);
    if (current > kMaxRoleLv - 1 || next <= current) return current;
    // Stored before the news goes out: a task counting the owned roles on 1024 must count this
    // one too.
    setIntegerForKey(recordkey::roleLv(role).c_str(), next);
    // next is above current here, so 1 is reached only by a role not owned before. A jump from 0
    // straight to 3 is announced as an upgrade.
    post(next == 1 ? UEV_GAME_ROLE_UNLOCKED : UEV_GAME_ROLE_UPGRADED, vexa::Value(role));
    return getRoleLv(role);
}

int CGameRecordDataMgr::getOwnedRoleNum() {
    int owned = 0;
    for (int role = 1; role <= kRoleNum; ++role)
        if (getRoleLv(role) > 0) ++owned;
    return owned;
}

// upgradePrice lists prices separated by "#", and entry level - 1 pays for the step from level to
// level + 1: with "100#200#300" a role at level 2 pays 200. A result of 0 can mean a free step as
// well as no step at all.
int CGameRecordDataMgr::getRoleUpgradePrice(int role) {
    const int level = getRoleLv(role);
    const PLAYER_CONFIGDATA* config = roleConfig(role);
    if (level < 1 || level >= kMaxRoleLv || !config) return 0;
    const std::vector<std::string> prices = splitStr(config->upgradePrice, "#");
    if (prices.size() < static_cast<std::size_t>(level)) return 0;
    return std::max(0, recordIntOfText(prices[static_cast<std::size_t>(level - 1)]));
}

PURCHASE_RESULT CGameRecordDataMgr::upgradeRole(int role) {
    const int level = getRoleLv(role);
    const PLAYER_CONFIGDATA* config = roleConfig(role);
    // Tested here again because a price of 0 alone does not tell a refusal from a free upgrade.
    if (level < 1 || level >= kMaxRoleLv || !config) return PURCHASE_REFUSED;
    // The price list ends before level 10 for a role that cannot go further.
    if (splitStr(config->upgradePrice, "#").size() < static_cast<std::size_t>(level)) return PURCHASE_REFUSED;
    const int price = getRoleUpgradePrice(role);
    if (getGoldNum() < price) return PURCHASE_LACK_GOLD;
    // The level is raised before the gold is taken, so a level that did not rise costs nothing.
    // Listeners to the upgrade event therefore still see the gold from before the payment; the
    // record event below follows once it is paid.
    if (changeRoleLv(role, level + 1) <= level) return PURCHASE_REFUSED;
    subGold(price);
    post(UEV_GAME_RECORD_CHANGED);
    return PURCHASE_DONE;
}

// Offer 1 reads unlockType and buyPrice, offer 2 the second pair. An owned role is refused before
// any price is looked at, so it cannot be paid for twice.
PURCHASE_RESULT CGameRecordDataMgr::unlockRoleByPrice(int role, int offer) {
    const PLAYER_CONFIGDATA* config = roleConfig(role);
    if (!config || getRoleLv(role) > 0 || (offer != 1 && offer != 2)) return PURCHASE_REFUSED;
    const int type = offer == 1 ? config->unlockType : config->unlockType2;
    // A negative table price counts as 0, so the subtraction below cannot turn into a gift.
    const int price = std::max(0, offer == 1 ? config->buyPrice : config->buyPrice2);
    if (type == ROLE_UNLOCK_GOLD) {
        if (getGoldNum() < price) return PURCHASE_LACK_GOLD;
        changeRoleLv(role, 1);
        subGold(price);
    } else if (type == ROLE_UNLOCK_GEM) {
        if (getGemNum() < price) return PURCHASE_LACK_GEM;
        changeRoleLv(role, 1);
        subGem(price);
        CGameStatis::tj_useGem(GEM_USE_ROLE_UNLOCK, price);
    } else {
        // Roles unlocked by other means, such as a task, have no price to pay and end here.
        return PURCHASE_REFUSED;
    }
    post(UEV_GAME_RECORD_CHANGED);
    return PURCHASE_DONE;
}
