#pragma once
// CResultCondition_Composite: several sub-conditions joined by "and" (every one holds; an
// empty list holds) or "or" (at least one holds). It owns its sub-conditions and reports its
// own result; theirs are not used.

#include "game/world/CResultCondition.h"

#include <vector>

class CResultCondition_Composite : public CResultCondition {
public:
    enum COMBINATION : int {
        COMBINATION_OR = 1,
        COMBINATION_AND = 2,
    };

    /** A new empty "and" (result 0) or null when the allocation failed; the caller owns it. */
    static CResultCondition_Composite* create();
    ~CResultCondition_Composite() override;

    bool check(CGameWorld* world) override;
    TYPE type() const override { return TYPE_COMPOSITE; }

    /** Appends c (owned from now on); null is ignored. */
    void addSubCondition(CResultCondition* c);

    int combination = COMBINATION_AND;
    std::vector<CResultCondition*> conditions; // owned, in level order; never null
};
