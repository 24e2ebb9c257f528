/*
 * Tests the player's gold coin count; with the default operator a target of 10 is met at exactly
 * 10 coins.
 */
#include "game/world/CResultCondition_coinNum.h"

#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"

#include <new>

CResultCondition_coinNum* CResultCondition_coinNum::create() {
    return new (std::nothrow) CResultCondition_coinNum();
}

bool CResultCondition_coinNum::check(CGameWorld* world) {
    CPlayer* player = world ? world->getPlayer() : nullptr;
    return player && compareInt(player->getGoldCoinNum(), op, target);
}
