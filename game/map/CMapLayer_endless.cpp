#include "game/map/CMapLayer_endless.h"

#include "game/map/CMapLayerBuildBG.h"
#include "game/map/CMapLayerYCircularNode.h"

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
    _bgBuilder.reset();
    if (_gameWorld && !_leftBgPath.empty() && !_rightBgPath.empty() &&
        !_renderNode->getChildByName("layerBgNode")) {
        if (CMapLayerBuildBG* builder = CMapLayerBuildBG::create(this)) {
            builder->setName("layerBgNode");
            _bgBuilder.reset(builder);
            _renderNode->addChild(builder); // builds as it enters the stage (now, when the layer is on it)
        }
    }
    _renderNode->removeChildByName("cloudNode");
    _cloudNode.reset();
    if (_gameWorld && !_cloudArmPath.empty()) buildCloudBand();
}
