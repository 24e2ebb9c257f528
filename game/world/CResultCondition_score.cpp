/*
 * Tests the player's score as a whole number; with the default operator and target, a score of 0
 * already meets the condition.
 */
#include "game/world/CResultCondition_score.h"

#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"

#include <new>

CResultCondition_score* CResultCondition_score::create() {
    return new (std::nothrow) CResultCondition_score();
}

bool CResultCondition_score::check(CGameWorld* world) {
    CPlayer* player = world ? world->getPlayer() : nullptr;
    return player && compareInt(player->getManifestationScore(), op, target);
}
