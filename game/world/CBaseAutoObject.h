#pragma once
// CBaseAutoObject: the base of the two actors that move by themselves, the player and the
// monsters. It adds nothing to a drawn world object; it names the family.

#include "game/world/CGameObject_haveRender.h"

class CBaseAutoObject : public CGameObject_haveRender {
protected:
    CBaseAutoObject() = default;
};
