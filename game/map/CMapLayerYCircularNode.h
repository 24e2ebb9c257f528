#pragma once
// CMapLayerYCircularNode: a layer's band of drifting clouds. Its elements are stacked upwards,
// each one resting on the one below; every frame, once the lowest element has left the screen
// it is moved on top of the highest, so a fixed set of elements follows the climb. The band
// stops when an element reaches the top of its layer's map. A plain scene node owned by its
// layer (the child "cloudNode" of the layer's render node); its elements are its children.

#include "engine/scene/Node.h"

#include <deque>

class CMapLayer;

class CMapLayerYCircularNode : public vexa::Node {
public:
    /** An autoreleased band for layer; null when the allocation failed. */
    static CMapLayerYCircularNode* create(CMapLayer* layer);
    using vexa::Node::init; // the plain node's init stays; this one takes the layer
    /** Schedules the per-frame update; the height limit is the layer's stack top then. */
    bool init(CMapLayer* layer);
    /** Puts node on top of the highest element (at y = that element's y + its height) and makes
     *  it a child of the band and the new highest element. */
    void addNodeToBack(vexa::Node* node);

    // vexa::Node
    /** Moves the lowest element on top once it is off screen (see the banner). */
    void update(float dt) override;

    /** The elements, highest first (children of the band, held by it). */
    const std::deque<vexa::Node*>& getElements() const { return _elements; }
    /** Layer pixels; an element whose top reaches it ends the band's climbing. */
    float getHeightLimit() const { return _heightLimit; }
    /** True while the band still moves its elements up. */
    bool isClimbing() const { return _climbing; }

private:
    CMapLayerYCircularNode() = default;

    std::deque<vexa::Node*> _elements; // highest first
    float _heightLimit = 0.0f;
    bool _climbing = true;
};
