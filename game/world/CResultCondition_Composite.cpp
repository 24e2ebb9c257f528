/*
 * Asks the sub-conditions in list order, stops at the first that settles the answer, and deletes
 * them along with the composite.
 */
#include "game/world/CResultCondition_Composite.h"

#include <algorithm>
#include <new>

CResultCondition_Composite* CResultCondition_Composite::create() {
    return new (std::nothrow) CResultCondition_Composite();
}

CResultCondition_Composite::~CResultCondition_Composite() {
    // The same pointer may have been added twice; destroy it once.
    std::vector<CResultCondition*> owned;
    owned.swap(conditions);
    // unique drops only neighbouring repeats, so the list is sorted first: p, q, p becomes p, p, q
    // and then p, q.
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (CResultCondition* c : owned)
        delete c;
}

bool CResultCondition_Composite::check(CGameWorld* world) {
    switch (combination) {
    case COMBINATION_AND:
        for (CResultCondition* c : conditions)
            if (!c->check(world)) return false;
        return true;
    case COMBINATION_OR:
        for (CResultCondition* c : conditions)
            if (c->check(world)) return true;
        // An empty "or" does not hold, unlike an empty "and".
        return false;
    default:
        return false;
    }
}

void CResultCondition_Composite::addSubCondition(CResultCondition* c) {
    if (c) conditions.push_back(c);
}
