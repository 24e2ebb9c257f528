/*
 * Turns a yes-or-no check into the game state to report, and holds the one comparison that the
 * numeric conditions share.
 */
#include "game/world/CResultCondition.h"

int CResultCondition::getResult(CGameWorld* world) {
    return check(world) ? result : 0;
}

namespace {

template <class T>
bool compare(T value, int op, T target) {
    switch (op) {
    case CResultCondition::OP_LESS:
        return value < target;
    case CResultCondition::OP_LESS_EQUAL:
        return value <= target;
    case CResultCondition::OP_GREATER:
        return value > target;
    case CResultCondition::OP_GREATER_EQUAL:
        return value >= target;
    case CResultCondition::OP_EQUAL:
        // Exact for floats too: a value stepping from 9.99 to 10.01 never equals 10.
        return value == target;
    case CResultCondition::OP_NOT_EQUAL:
        return value != target;
    // A code such as 0 or 7 fails for every value, so that condition never holds.
    default:
        return false;
    }
}

} // namespace

bool CResultCondition::compareFloat(float value, int op, float target) {
    return compare(value, op, target);
}

bool CResultCondition::compareInt(int value, int op, int target) {
    return compare(value, op, target);
}
