#pragma once
// CStillGameObject: a drawn world object that does nothing by itself (scenery that must be in
// a world's object lists). Object type OT_STILL.

#include "game/world/CGameObject_haveRender.h"

class CStillGameObject : public CGameObject_haveRender {
public:
    /** An autoreleased object drawn by node (retained); null when the allocation failed. */
    static CStillGameObject* create(vexa::Node* node);

    // CGameWorldObject
    GAME_OBJECT_TYPE getObjectType() const override { return OT_STILL; }

protected:
    CStillGameObject() = default;
};
