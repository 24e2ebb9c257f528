#pragma once
// CGameResultChecker: the win and lose conditions of one level, built from its description
// and asked once per world tick for a verdict. The first condition that holds decides; a
// dead player is tested before every condition of the level. Reference counted, owned by the
// world; it owns its conditions.

#include "game/world/CResultCondition.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <vector>

class CGameResultChecker : public vexa::Ref {
public:
    /** An autoreleased, empty checker; null when the allocation failed. */
    static CGameResultChecker* create();
    ~CGameResultChecker() override;

    /** Rebuilds the list: the dead-player condition (lost), then one condition per element of
     *  "resultConditions". Elements that yield no condition are skipped. Always true. */
    bool init(const vexa::ValueMap& desc);
    /** The result of the first condition that holds, in list order; 0 when none does. */
    int check(CGameWorld* world);
    /** A condition from one condition map (its result 0), the first known key deciding; null
     *  when the map has none of them. The caller owns it. */
    static CResultCondition* createCondition(const vexa::ValueMap& map);

    /** Appends c (owned from now on); null is ignored. */
    void addCondition(CResultCondition* c);
    /** Removes every top-level entry of c and destroys it; false when c is not listed. */
    bool removeCondition(CResultCondition* c);
    /** The first condition of type t, walking depth first (a composite before its
     *  sub-conditions); null if none. Owned by the checker. */
    CResultCondition* getCondition(CResultCondition::TYPE t) const;
    /** Every condition of type t in the same order. */
    std::vector<CResultCondition*> getConditionVec(CResultCondition::TYPE t) const;

    const std::vector<CResultCondition*>& getConditions() const { return _conditions; }

protected:
    CGameResultChecker() = default;

private:
    void clearConditions();

    std::vector<CResultCondition*> _conditions; // owned, in test order; never null
};
