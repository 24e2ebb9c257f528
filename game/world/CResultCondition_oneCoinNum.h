#pragma once
// CResultCondition_oneCoinNum: the run's count of one coin kind compared with a target.
// The limit is shown by the HUD and not tested.

#include "game/world/CResultCondition.h"

class CResultCondition_oneCoinNum : public CResultCondition {
public:
    /** A new condition (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_oneCoinNum* create();

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_ONE_COIN_NUM; }

    int target = 0;
    int limit = 0;    // "maxNum"
    int coinType = 0; // GOLDCOIN_TYPE
    int op = OP_GREATER_EQUAL;
};
