/*
 * Reads the height anew at each check, so a condition that held can fail again once the player
 * drops below the target.
 */
#include "game/world/CResultCondition_height.h"

#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"

#include <new>

CResultCondition_height* CResultCondition_height::create() {
    return new (std::nothrow) CResultCondition_height();
}

bool CResultCondition_height::check(CGameWorld* world) {
    CPlayer* player = world ? world->getPlayer() : nullptr;
    return player && compareFloat(player->getPlayerHeight(), op, target);
}
