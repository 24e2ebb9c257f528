/*
 * Tests the player's glow-worm count; with no player even a "less than" test fails, as a missing
 * count is not taken as zero.
 */
#include "game/world/CResultCondition_GlowwormNum.h"

#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"

#include <new>

CResultCondition_GlowwormNum* CResultCondition_GlowwormNum::create() {
    return new (std::nothrow) CResultCondition_GlowwormNum();
}

bool CResultCondition_GlowwormNum::check(CGameWorld* world) {
    CPlayer* player = world ? world->getPlayer() : nullptr;
    return player && compareInt(player->getGlowwormNum(), op, target);
}
