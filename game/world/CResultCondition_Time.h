#pragma once
// CResultCondition_Time: the run's elapsed time (seconds) compared with a target.

#include "game/world/CResultCondition.h"

class CResultCondition_Time : public CResultCondition {
public:
    /** A new condition (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_Time* create();

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_TIME; }

    float target = 0.0f; // seconds
    int op = OP_GREATER;
};
