#pragma once
// CMapLayer_endless: a map layer of the endless world. It starts without sections: the endless
// world positions every section itself and adds it (addSection), and at each stage start it
// drops them all (removeAllSection). Its own stack top is the largest finite float, so the
// side walls it frames are unlimited. At a stage change of chapter the world hands it the
// chapter's walls and cloud band (refreshStage), which it builds anew. Owned by the world like
// any layer; the attach walk is the plain layer's.

#include "game/map/CMapLayer.h"

#include <string>

class CMapLayer_endless : public CMapLayer {
public:
    /** An autoreleased layer, not yet initialised; null when the allocation failed. */
    static CMapLayer_endless* create();
    ~CMapLayer_endless() override = default;

    /** As the plain layer (nodes, schedule, depth and draw order, the scenery paths, events),
     *  without reading "sectionArr"; the stack top is the largest finite float. */
    bool init(const vexa::ValueMap& desc) override;
    /** The plain layer's attach and detach walk. */
    void update(float dt) override;

    /** Stores the three scenery paths and replaces the walls ("layerBgNode") and the cloud band
     *  ("cloudNode"): the old ones leave; new ones are built when the layer has a world and, for
     *  the walls, both wall paths are set, for the clouds the cloud path. */
    void refreshStage(const std::string& leftBgPath, const std::string& rightBgPath,
                      const std::string& cloudArmPath);

protected:
    CMapLayer_endless() = default;
};
