#pragma once
// CResultCondition_score: the player's manifestation score compared with a target.

#include "game/world/CResultCondition.h"

class CResultCondition_score : public CResultCondition {
public:
    /** A new condition (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_score* create();

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_SCORE; }

    int op = OP_GREATER_EQUAL;
    int target = 0;
};
