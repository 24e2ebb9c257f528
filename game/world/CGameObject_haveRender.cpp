/*
 * Ties a world object to a scene node through a retained pointer and two callbacks. The callbacks
 * capture the object, so they are taken off the node whenever the pair is separated.
 */
#include "game/world/CGameObject_haveRender.h"

#include "game/app/GameHelpers.h"
#include "game/world/CGameWorld.h"

#include "engine/scene/Node.h"

CGameObject_haveRender::~CGameObject_haveRender() {
    // The node may outlive this object; without the unhooking its next enter or exit would call
    // into freed memory.
    setRenderNode(nullptr);
}

void CGameObject_haveRender::setRenderNode(vexa::Node* n) {
    if (n) n->retain(); // before releasing the old one: it may be the same node
    if (_renderNode) {
        _renderNode->setOnEnterCallback(nullptr);
        _renderNode->setOnExitCallback(nullptr);
        _renderNode->release();
    }
    _renderNode = n;
    if (!n) return;
    n->setOnEnterCallback([this] { onEnterVexaScene(); });
    n->setOnExitCallback([this] { onExitVexaScene(); });
}

void CGameObject_haveRender::removeFromWorld() {
    if (_renderNode) _renderNode->removeFromParent();
    CGameWorldObject::removeFromWorld();
}

void CGameObject_haveRender::onEnterVexaScene() {
    if (_enteredScene) return;
    // Set before the call, so an enter that happens inside onEnterInit cannot run it twice. The
    // flag belongs to the object: a replaced node does not reset it.
    _enteredScene = true;
    onEnterInit();
}

void CGameObject_haveRender::onEnterInit() {}

void CGameObject_haveRender::onExitVexaScene() {}

bool CGameObject_haveRender::inGameVis() {
    if (!_gameWorld || !_renderNode) return false;
    return checkNodeIsVisbleInVexaScene(_renderNode->getNodeToWorldTransform(), getRectInGameWorld().size);
}

vexa::Rect CGameObject_haveRender::getRectInGameWorld() {
    if (!_gameWorld || !_renderNode) return vexa::Rect();
    vexa::Vec2 origin = _renderNode->convertToWorldSpace(_renderNode->getAnchorPointInPoints());
    if (vexa::Node* root = _gameWorld->getRootNode())
        origin = origin - root->convertToWorldSpace(vexa::Vec2::ZERO);
    // The root's origin is subtracted, which cancels the scroll: a node at screen height 300 under
    // a root at -500 lies at 800.
    return vexa::Rect(origin.x, origin.y, 1.0f, 1.0f);
}
