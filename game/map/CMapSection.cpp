/*
 * Turns a layout's child nodes into game objects and passes world, tick and reset on to them. The
 * object list covers them all, while the block map and monster list index some of the same
 * objects, and each container holds its own reference. Creation only wraps the node, so initMap
 * must run before there is anything to pass on.
 */
#include "game/map/CMapSection.h"

#include "game/app/CInputMgr.h"
#include "game/map/CBaseMapBlock.h"
#include "game/monster/CMonster.h"
#include "game/world/CGameObjectMgr.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <new>

CMapSection* CMapSection::create(const std::string& path) {
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* node = reader ? reader->createNode(path) : nullptr;
    return node ? createWithNode(node) : nullptr;
}

CMapSection* CMapSection::createWithNode(vexa::Node* node) {
    auto* s = new (std::nothrow) CMapSection();
    if (!s) return nullptr;
    if (!s->init(node)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

CMapSection::~CMapSection() {
    for (auto& [node, block] : _blocksByNode)
        block->release();
    for (CMonster* m : _monsters)
        m->release();
    for (CGameWorldObject* o : _objects) {
        // The parent link is cleared before the release because an object held elsewhere outlives
        // the section and would keep a dangling parent.
        o->setParentGameObject(nullptr);
        o->release();
    }
}

bool CMapSection::init(vexa::Node* node) {
    if (!node) return false;
    setRenderNode(node);
    return true;
}

void CMapSection::initMap() {
    if (!_renderNode) return;
    CGameObjectMgr* mgr = CGameObjectMgr::getInstance();
    if (!mgr) return;
    // A copy of the child list, so creating an object may change the node's children without
    // upsetting this loop.
    const std::vector<vexa::Node*> children = _renderNode->getChildren();
    for (vexa::Node* child : children) {
        CGameWorldObject* obj = mgr->createGameObject(child);
        if (!obj) continue;
        obj->retain();
        obj->setParentGameObject(this);
        _objects.push_back(obj);
        auto* block = obj->getObjectType() == OT_BLOCK ? dynamic_cast<CBaseMapBlock*>(obj) : nullptr;
        if (block) {
            block->retain();
            _blocksByNode.emplace(block->getRenderNode(), block);
        }
        auto* monster = obj->getObjectType() == OT_MONSTER ? dynamic_cast<CMonster*>(obj) : nullptr;
        if (monster) {
            monster->retain();
            _monsters.push_back(monster);
        }
    }
}

void CMapSection::setGameWorld(CGameWorld* world) {
    CGameObject_haveRender::setGameWorld(world);
    // Reaches only the objects listed at this moment; initMap makes no such call for objects it
    // creates later.
    for (CGameWorldObject* o : _objects)
        o->setGameWorld(world);
}

void CMapSection::userTick(float dt) {
    CGameObject_haveRender::userTick(dt);
    // An object may leave the section from its own tick; walk a snapshot that keeps them alive.
    std::vector<vexa::RefPtr<CGameWorldObject>> objects(_objects.begin(), _objects.end());
    // An object removed by an earlier one's tick is still ticked this round, and one added
    // meanwhile waits for the next.
    for (auto& o : objects)
        o->userTick(dt);
#ifndef NDEBUG
    // Debug builds: Z puts every attached section back to its start.
    CInputMgr* input = CInputMgr::_singleton;
    if (input && input->isKeyDown(vexa::EventKeyboard::KeyCode::KEY_Z)) reset();
#endif
}

vexa::Size CMapSection::getSectionSize() const {
    return _renderNode ? _renderNode->getContentSize() : vexa::Size();
}

void CMapSection::reset() {
    // In layout order (the object list), so a reset plays out the same way in every run.
    std::vector<vexa::RefPtr<CGameWorldObject>> objects(_objects.begin(), _objects.end());
    // Objects already removed from the section are not in the list, so a reset does not bring them
    // back.
    for (auto& o : objects) {
        if (auto* block = dynamic_cast<CBaseMapBlock*>(o.get()))
            block->reset();
        else if (auto* monster = dynamic_cast<CMonster*>(o.get()))
            monster->reset();
    }
}

int CMapSection::removeGameObject(CGameWorldObject* obj) {
    auto it = std::find(_objects.begin(), _objects.end(), obj);
    if (it == _objects.end()) return 0;
    // Taken off the list first, so a nested call for the same object finds nothing and returns 0.
    // A block or monster has two references here: the index's is released at once, the list's
    // becomes the autorelease below.
    _objects.erase(it);
    for (auto b = _blocksByNode.begin(); b != _blocksByNode.end(); ++b) {
        if (b->second == obj) {
            _blocksByNode.erase(b);
            obj->release();
            break;
        }
    }
    auto m = std::find(_monsters.begin(), _monsters.end(), obj);
    if (m != _monsters.end()) {
        _monsters.erase(m);
        obj->release();
    }
    obj->removeFromWorld();
    obj->setParentGameObject(nullptr);
    // The caller may be the object itself: the last reference goes at the end of the frame.
    obj->autorelease();
    return 1;
}

bool CMapSection::changeState(STATE state) {
    // The result tells whether the state changed, not the visibility: going from 1 to 3 returns
    // true though the node stays hidden, and going from 2 to 0 leaves it visible.
    if (state == _state) return false;
    _state = state;
    if (!_renderNode) return true;
    if (state == STATE_HIDDEN || state == STATE_HIDDEN_2)
        _renderNode->setVisible(false);
    else if (state == STATE_SHOWN)
        _renderNode->setVisible(true);
    return true;
}

CBaseMapBlock* CMapSection::getBlockOfNode(const vexa::Node* node) const {
    // Uses find because operator[] would insert an empty entry for an unknown node.
    auto it = _blocksByNode.find(node);
    return it == _blocksByNode.end() ? nullptr : it->second;
}
