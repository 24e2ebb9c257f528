/*
 * Default hooks: preparing succeeds and moving does nothing, whatever the speed.
 */
#include "game/world/IGameObject_MoveAble.h"

bool IGameObject_MoveAble::initMoveInfo() {
    return true;
}

void IGameObject_MoveAble::updateMove(float) {}
