/*
 * Keeps the first true answer in _held, after which testCondition is not called again.
 */
#include "game/app/tasks/CTask_staticCondition.h"

bool CTask_staticCondition::check() {
    if (!_held) _held = testCondition();
    return _held;
}
