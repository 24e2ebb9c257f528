/*
 * Gives the pedal a body of two boxes, spikes that hurt and a ledge that can be landed on, and
 * treats a contact by which of the two shapes was touched. _onThorn remembers who has been hurt
 * during the present touch: touchThron adds an entry and the separation from the spikes removes
 * it, so both contact handlers have to stay in step.
 */
#include "game/map/pedals/CBlock_thorn.h"

#include "game/app/UserEventCodes.h"
#include "game/world/PhysicsCategory.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <new>

CBlock_thorn* CBlock_thorn::create() {
    auto* t = new (std::nothrow) CBlock_thorn();
    if (t) t->autorelease();
    return t;
}

// Called by the pedal's init in place of the three-box version, so "Size_phy" and the edge
// children are not required.
bool CBlock_thorn::initBody(vexa::Node* node) {
    vexa::Node* thorn = node->getChildByName("Size_phyThron");
    vexa::Node* pedal = node->getChildByName("Size_phyPedal");
    if (!thorn || !pedal) return false;
    const vexa::Vec2 origin = node->getAnchorPointInPoints();
    auto* thornShape = vexa::PhysicsShapeBox::create(
        scaledShapeSize(thorn, node), vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, thorn->getPosition() - origin);
    auto* pedalShape = vexa::PhysicsShapeBox::create(
        scaledShapeSize(pedal, node), vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, pedal->getPosition() - origin);
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!thornShape || !pedalShape || !body) return false;
    thornShape->setTag(kThornTag);
    pedalShape->setTag(kPedalTag);
    body->setDynamic(false);
    // The shape pointers are kept because the contact handlers tell spikes from ledge by comparing
    // them, not by tag.
    _thornShape = body->addShape(thornShape);
    _pedalShape = body->addShape(pedalShape);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(node, body, 0);
    return true;
}

bool CBlock_thorn::isOnThorn(const CGameWorldObject* other) const {
    return std::any_of(_onThorn.begin(), _onThorn.end(),
                       [other](const auto& h) { return h.refersTo(other); });
}

// A second begin without a separation between sends nothing: begin, begin, end, begin hurts twice,
// not three times. The object is listed whatever it answered.
void CBlock_thorn::touchThron(CGameWorldObject* other) {
    if (isOnThorn(other)) return;
    sendBlockEvent(other, UEV_BLOCK_THORN, true);
    _onThorn.emplace_back(other);
}

void CBlock_thorn::touchPedal(CGameWorldObject* other) {
    if (sendBlockEvent(other, UEV_BLOCK_PEDAL_LAND, true)) runLandingBounce();
}

bool CBlock_thorn::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    if (mine == _thornShape) {
        if (approach < 0.0f) touchThron(other);
        return false; // the spikes never hold anything
    }
    // Level contact counts for the ledge, though not for the spikes above. The ledge accepts the
    // contact even when the landing request is refused; the answer only decides the bounce.
    if (mine == _pedalShape && approach <= 0.0f) {
        touchPedal(other);
        return true;
    }
    return false;
}

void CBlock_thorn::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || mine != _thornShape) return;
    // Also forgets handles of objects that have died meanwhile.
    std::erase_if(_onThorn, [other](const auto& h) { return !h.getAlive() || h.refersTo(other); });
}
