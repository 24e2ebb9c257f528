#pragma once
// CResultCondition_playerDead: holds while the player is in the dead state. Every checker tests
// it before the level's own conditions, so a dead player always loses.

#include "game/world/CResultCondition.h"

class CResultCondition_playerDead : public CResultCondition {
public:
    /** A new condition (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_playerDead* create();

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_PLAYER_DEAD; }
};
