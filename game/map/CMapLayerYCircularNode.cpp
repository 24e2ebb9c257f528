/*
 * Makes a fixed set of nodes look like an endless stack by rewriting their positions. The deque
 * runs from highest at the front to lowest at the back, so adding and recycling both push at the
 * front, while the update tests and takes from the back.
 */
#include "game/map/CMapLayerYCircularNode.h"

#include "game/app/GameHelpers.h"
#include "game/map/CMapLayer.h"

#include <new>

CMapLayerYCircularNode* CMapLayerYCircularNode::create(CMapLayer* layer) {
    auto* n = new (std::nothrow) CMapLayerYCircularNode();
    if (!n) return nullptr;
    if (!n->init(layer)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

bool CMapLayerYCircularNode::init(CMapLayer* layer) {
    if (!vexa::Node::init()) return false;
    scheduleUpdate();
    // Read once; with a null layer the limit is 0.
    _heightLimit = layer ? layer->getStackTop() : 0.0f;
    return true;
}

void CMapLayerYCircularNode::addNodeToBack(vexa::Node* node) {
    if (!node) return;
    // The first node keeps the position it came with, which sets the base of the whole stack.
    if (!_elements.empty()) {
        const vexa::Node* highest = _elements.front();
        node->setPositionY(highest->getPositionY() + highest->getContentSize().height);
    }
    _elements.push_front(node);
    addChild(node);
}

void CMapLayerYCircularNode::update(float) {
    if (!_climbing || _elements.empty()) return;
    vexa::Node* lowest = _elements.back();
    if (checkNodeIsVisbleInVexaScene(lowest->getNodeToWorldTransform(), lowest->getContentSize())) return;
    const vexa::Node* highest = _elements.front();
    const float y = highest->getPositionY() + highest->getContentSize().height;
    lowest->setPositionY(y);
    _elements.pop_back();
    _elements.push_front(lowest);
    // With a limit of 1000, an element of height 100 moved to y = 900 ends the climb.
    if (y + lowest->getContentSize().height >= _heightLimit) {
        // The clouds have reached the top of the map: they stay where they are from now on.
        _climbing = false;
        unscheduleUpdate();
    }
}
