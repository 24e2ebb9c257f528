/*
 * Tests the count of the one kind named by coinType, which goes to the player as it is, without a
 * range check here.
 */
#include "game/world/CResultCondition_oneCoinNum.h"

#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"

#include <new>

CResultCondition_oneCoinNum* CResultCondition_oneCoinNum::create() {
    return new (std::nothrow) CResultCondition_oneCoinNum();
}

bool CResultCondition_oneCoinNum::check(CGameWorld* world) {
    CPlayer* player = world ? world->getPlayer() : nullptr;
    return player && compareInt(player->getOneCoinNum(coinType), op, target);
}
