#pragma once
// CResultCondition_coinNum: the run's coin count compared with a target. The limit is shown
// by the HUD and not tested.

#include "game/world/CResultCondition.h"

class CResultCondition_coinNum : public CResultCondition {
public:
    /** A new condition (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_coinNum* create();

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_COIN_NUM; }

    int target = 0;
    int limit = 0; // "maxNum"
    int op = OP_GREATER_EQUAL;
};
