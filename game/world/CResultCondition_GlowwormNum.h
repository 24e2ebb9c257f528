#pragma once
// CResultCondition_GlowwormNum: the run's glow-worm count compared with a target. The limit
// is shown by the HUD and not tested.

#include "game/world/CResultCondition.h"

class CResultCondition_GlowwormNum : public CResultCondition {
public:
    /** A new condition (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_GlowwormNum* create();

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_GLOWWORM_NUM; }

    int op = OP_GREATER_EQUAL;
    int target = 0;
    int limit = 0; // "maxNum"
};
