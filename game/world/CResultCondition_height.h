#pragma once
// CResultCondition_height: the player's current height (world pixels) compared with a target.

#include "game/world/CResultCondition.h"

class CResultCondition_height : public CResultCondition {
public:
    /** A new condition (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_height* create();

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_HEIGHT; }

    float target = 0.0f; // world pixels
    int op = OP_GREATER_EQUAL;
};
