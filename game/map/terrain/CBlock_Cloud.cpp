/*
 * Runs a false ledge that vanishes when touched. The first contact from above or level calls
 * dissolve, which turns the body off and plays the dissolve movement; the movement's end hides the
 * node. reset undoes all three steps, so the same cloud can be used again.
 */
#include "game/map/terrain/CBlock_Cloud.h"

#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <new>
#include <string>

CBlock_Cloud* CBlock_Cloud::create() {
    auto* c = new (std::nothrow) CBlock_Cloud();
    if (c) c->autorelease();
    return c;
}

bool CBlock_Cloud::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    _armature = findArmature(node);
    const vexa::Node* box = node->getChildByName("Size_phy");
    if (!_armature || !box) return false;
    vexa::PhysicsBody* body = vexa::PhysicsBody::createBox(
        scaledShapeSize(box, node), vexa::PhysicsMaterial(0.0f, 0.0f, 1.0f), box->getPosition());
    if (!body) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(node, body, 0);
    _armature->getAnimation()->play(kDriftMovement);
    return true;
}

void CBlock_Cloud::reset() {
    _dissolving = false;
    if (_armature) _armature->getAnimation()->play(kDriftMovement);
    setPhyEnable(true);
    if (_renderNode) _renderNode->setVisible(true);
}

bool CBlock_Cloud::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    if (approach <= 0.0f) dissolve();
    // Refused even when the cloud dissolves, so the object that set it off keeps falling.
    return false;
}

// The handler is set before the movement is played, so its end cannot be missed. It stays
// installed after a reset, and the check of the name then keeps the end of a drift movement from
// hiding the restored cloud.
void CBlock_Cloud::dissolve() {
    if (_armature)
        _armature->getAnimation()->setMovementEventCallFunc(
            whileInWorld(this, [](CBlock_Cloud* self, vexa::Armature*, vexa::MovementEventType type,
                                  const std::string& name) {
                if (type == vexa::MovementEventType::COMPLETE && name == kDissolveMovement &&
                    self->_renderNode)
                    self->_renderNode->setVisible(false);
            }));
    _dissolving = true;
    setPhyEnable(false);
    if (_armature) _armature->getAnimation()->play(kDissolveMovement, -1, 0);
}

// Needs both conditions: a node hidden for another reason does not count, nor does a cloud whose
// dissolve movement is still playing.
bool CBlock_Cloud::isGone() const {
    return _dissolving && _renderNode && !_renderNode->isVisible();
}
