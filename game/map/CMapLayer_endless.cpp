#include "game/map/CMapLayer_endless.h"

#include "engine/scene/Node.h"

#include <limits>
#include <new>

CMapLayer_endless* CMapLayer_endless::create() {
    auto* l = new (std::nothrow) CMapLayer_endless();
    if (l) l->autorelease();
    return l;
}

bool CMapLayer_endless::init(const vexa::ValueMap& desc) {
    // The plain layer's building with no sections of its own: whatever the description lists is
    // not read, the world places every section.
    vexa::ValueMap withoutSections = desc;
    withoutSections["sectionArr"] = vexa::Value(vexa::ValueVector{});
    if (!CMapLayer::init(withoutSections)) return false;
    _stackTop = std::numeric_limits<float>::max();
    return true;
}

void CMapLayer_endless::update(float dt) {
    CMapLayer::update(dt);
}

void CMapLayer_endless::refreshStage(const std::string& leftBgPath, const std::string& rightBgPath,
                                     const std::string& cloudArmPath) {
    _leftBgPath = leftBgPath;
    _rightBgPath = rightBgPath;
    _cloudArmPath = cloudArmPath;
    if (!_renderNode) return;
    _renderNode->removeChildByName("layerBgNode");
    _renderNode->removeChildByName("cloudNode");
    // TODO(scenes): the new walls and cloud band are built here once the layer builds them.
}
