/*
 * Interpolates a layer's effect level between two stored ends, finding the layer from the target
 * node again at every update.
 */
#include "game/world/CActionMapLayerEffect.h"

#include "game/map/CMapLayer.h"

#include <new>

CActionMapLayerEffect* CActionMapLayerEffect::create(float duration, float from, float to) {
    auto* a = new (std::nothrow) CActionMapLayerEffect();
    if (!a) return nullptr;
    a->initWithDuraction(duration, from, to);
    a->autorelease();
    return a;
}

bool CActionMapLayerEffect::initWithDuraction(float duration, float from, float to) {
    vexa::ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    return true;
}

void CActionMapLayerEffect::update(float t) {
    // From 0.2 to 0.8, t = 0.5 gives 0.2 + 0.6 * 0.5 = 0.5. A target that belongs to no layer is
    // skipped.
    if (CMapLayer* layer = CMapLayer::getLayerOfNode(_target)) layer->setEffectLv(_from + (_to - _from) * t);
}

CActionMapLayerEffect* CActionMapLayerEffect::reverse() const {
    // A new action with the two ends swapped; this one stays unchanged.
    return create(getDuration(), _to, _from);
}

CActionMapLayerEffect* CActionMapLayerEffect::clone() const {
    return create(getDuration(), _from, _to);
}
