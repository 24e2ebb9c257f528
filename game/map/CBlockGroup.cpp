#include "game/map/CBlockGroup.h"

#include "game/map/CBlockFactory.h"
#include "game/world/CGameWorld.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <new>

CBlockGroup* CBlockGroup::create() {
    auto* g = new (std::nothrow) CBlockGroup();
    if (g) g->autorelease();
    return g;
}

CBlockGroup::~CBlockGroup() {
    for (CBaseMapBlock* b : _insideBlocks) {
        b->setParentGameObject(nullptr);
        b->release();
    }
    for (CBaseMapBlock* b : _removedBlocks) {
        b->setParentGameObject(nullptr);
        b->release();
    }
}

bool CBlockGroup::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    CBlockFactory* factory = CBlockFactory::getInstance();
    if (factory) {
        // A copy: creating a block never changes the tree, but the walk must not depend on it.
        const std::vector<vexa::Node*> children = node->getChildren();
        for (vexa::Node* child : children)
            addInsideBlock(factory->createBlock(child));
    }
    initBlockParam(parseBlockParam(node));
    return true;
}

void CBlockGroup::addInsideBlock(CBaseMapBlock* block) {
    if (!block) return;
    block->retain();
    block->setParentGameObject(this);
    _insideBlocks.push_back(block);
}

void CBlockGroup::initBlockParam(const BlockParams& params) {
    for (CBaseMapBlock* b : _insideBlocks)
        b->initBlockParam(params);
}

void CBlockGroup::setPhyEnable(bool on) {
    CBaseMapBlock::setPhyEnable(on);
    for (CBaseMapBlock* b : _insideBlocks)
        b->setPhyEnable(on);
}

void CBlockGroup::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    // A block may leave the group from its own tick; walk a snapshot that keeps them alive.
    std::vector<vexa::RefPtr<CBaseMapBlock>> blocks(_insideBlocks.begin(), _insideBlocks.end());
    for (auto& b : blocks)
        b->userTick(dt);
}

void CBlockGroup::setGameWorld(CGameWorld* world) {
    CBaseMapBlock::setGameWorld(world);
    for (CBaseMapBlock* b : _insideBlocks)
        b->setGameWorld(world);
    for (CBaseMapBlock* b : _removedBlocks)
        b->setGameWorld(world);
}

void CBlockGroup::removeInsideBlock(CBaseMapBlock* block) {
    auto it = std::find(_insideBlocks.begin(), _insideBlocks.end(), block);
    if (it == _insideBlocks.end()) return;
    const bool endless = _gameWorld && _gameWorld->type() == 2;
    _insideBlocks.erase(it);
    if (endless) {
        if (vexa::Node* n = block->getRenderNode()) n->setVisible(false);
        block->setPhyEnable(false);
        _removedBlocks.push_back(block); // keeps the group's reference
    } else {
        // Gone for good: the node leaves the scene and the block its world and group now. It
        // may be the caller, so it stays alive until the end of the frame; the world may not
        // (a scene switch ends it before the frame's pool drains).
        block->removeFromWorld();
        block->setParentGameObject(nullptr);
        block->autorelease();
    }
    if (!_insideBlocks.empty()) return;
    if (endless) {
        if (_renderNode) _renderNode->setVisible(false);
        setPhyEnable(false);
    } else if (_gameWorld) {
        _gameWorld->removeGameObject(this, -1);
    }
}

void CBlockGroup::reset() {
    if (_renderNode) _renderNode->setVisible(true);
    setPhyEnable(true);
    for (CBaseMapBlock* b : _removedBlocks) {
        if (vexa::Node* n = b->getRenderNode()) n->setVisible(true);
        b->setPhyEnable(true);
        _insideBlocks.push_back(b);
    }
    _removedBlocks.clear();
    for (CBaseMapBlock* b : _insideBlocks)
        b->reset();
}
