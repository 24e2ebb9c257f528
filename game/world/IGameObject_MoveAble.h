#pragma once
// IGameObject_MoveAble: the mix-in of world objects that move by code each tick (falling
// rocks, boss bullets): a speed and the two hooks their owners call.

#include "engine/base/Vec2.h"

class IGameObject_MoveAble {
public:
    virtual ~IGameObject_MoveAble() = default;

    /** Prepares the movement; true in the base. */
    virtual bool initMoveInfo();
    /** Moves by the speed for dt seconds; nothing in the base. */
    virtual void updateMove(float dt);

    /** World pixels per second. */
    void setSpeed(const vexa::Vec2& speed) { _speed = speed; }
    const vexa::Vec2& getSpeed() const { return _speed; }

protected:
    IGameObject_MoveAble() = default;

    vexa::Vec2 _speed; // world pixels per second, (0, 0) at construction
};
