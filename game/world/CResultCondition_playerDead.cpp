/*
 * Has no operator or target, only the player's own dead state; a world without a player does not
 * count as a death.
 */
#include "game/world/CResultCondition_playerDead.h"

#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"

#include <new>

CResultCondition_playerDead* CResultCondition_playerDead::create() {
    return new (std::nothrow) CResultCondition_playerDead();
}

bool CResultCondition_playerDead::check(CGameWorld* world) {
    CPlayer* player = world ? world->getPlayer() : nullptr;
    return player && player->isDead();
}
