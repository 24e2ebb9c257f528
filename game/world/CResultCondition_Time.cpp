/*
 * Asks the world itself for the time, so unlike the player-based conditions it can hold without a
 * player.
 */
#include "game/world/CResultCondition_Time.h"

#include "game/world/CGameWorld.h"

#include <new>

CResultCondition_Time* CResultCondition_Time::create() {
    return new (std::nothrow) CResultCondition_Time();
}

bool CResultCondition_Time::check(CGameWorld* world) {
    return world && compareFloat(world->getThisGameUseTime(), op, target);
}
