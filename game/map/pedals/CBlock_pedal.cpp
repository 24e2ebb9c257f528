/*
 * Builds a static platform of three boxes and turns its contacts into block events for the object
 * that touched it. The tag of the touched shape selects the event, and the sign of the approach
 * speed tells a landing from a pass from below. For a landing on the top, the receiver's answer
 * decides whether the contact holds, so the event must be sent before the handler returns. init is
 * shared with derived kinds, which replace only initBody.
 */
#include "game/map/pedals/CBlock_pedal.h"

#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/world/PhysicsCategory.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/scene/Node.h"

#include <new>

namespace {

const vexa::PhysicsMaterial kPedalMaterial(0.0f, 0.0f, 1.0f);

// Masks are set on each shape and not on the body, because the top has to collide and the edges
// must not.
vexa::PhysicsShapeBox* makeShape(const vexa::Size& size, const vexa::Vec2& offset, int tag,
                                 unsigned int collision, unsigned int contactTest) {
    vexa::PhysicsShapeBox* shape = vexa::PhysicsShapeBox::create(size, kPedalMaterial, offset);
    if (!shape) return nullptr;
    shape->setTag(tag);
    shape->setCategoryBitmask(PHY_CATEGORY_MAP);
    shape->setCollisionBitmask(collision);
    shape->setContactTestBitmask(contactTest);
    return shape;
}

} // namespace

CBlock_pedal* CBlock_pedal::create() {
    auto* p = new (std::nothrow) CBlock_pedal();
    if (p) p->autorelease();
    return p;
}

bool CBlock_pedal::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    // Must come before initBody, which uses _topSize for the top box. A missing child is no
    // failure at this point, since a derived initBody may do without it; the size then stays zero.
    if (const vexa::Node* top = node->getChildByName("Size_phy")) _topSize = scaledShapeSize(top, node);
    return initBody(node);
}

bool CBlock_pedal::initBody(vexa::Node* node) {
    vexa::Node* top = node->getChildByName("Size_phy");
    vexa::Node* left = node->getChildByName("leftEdge");
    vexa::Node* right = node->getChildByName("rightEdge");
    if (!top || !left || !right) return false;

    // Offsets are measured from the body's origin, the node's anchor point.
    const vexa::Vec2 origin = node->getAnchorPointInPoints();
    // With the anchor at (50, 10) and "Size_phy" at (50, 30), the top box gets the offset (0, 20).
    vexa::PhysicsShapeBox* topShape =
        makeShape(_topSize, top->getPosition() - origin, kTopTag, PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER,
                  PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER);
    // The collision mask of 0 keeps the edges from holding anything; they exist for their begin
    // and end events. Their size is the plain content size, while _topSize already includes the
    // scales.
    vexa::PhysicsShapeBox* leftShape = makeShape(left->getContentSize(), left->getPosition() - origin,
                                                 kLeftEdgeTag, 0, PHY_CATEGORY_MONSTER);
    vexa::PhysicsShapeBox* rightShape = makeShape(right->getContentSize(), right->getPosition() - origin,
                                                  kRightEdgeTag, 0, PHY_CATEGORY_MONSTER);
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!topShape || !leftShape || !rightShape || !body) return false;
    body->setDynamic(false);
    body->addShape(topShape);
    body->addShape(leftShape);
    body->addShape(rightShape);
    initPhy(node, body, 0);
    return true;
}

bool CBlock_pedal::sendPedalEvent(CGameWorldObject* other, int code, bool withData) {
    USER_EVENTDATA e =
        withData ? USER_EVENTDATA(UEC_BLOCK, code, vexa::Value(1.0f)) : USER_EVENTDATA(UEC_BLOCK, code);
    e.setSender(this);
    return other->onUserEvent(e);
}

bool CBlock_pedal::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    switch (mine->getTag()) {
    case kTopTag:
        if (approach <= 0.0f) {
            // The bounce runs only for an accepted landing; the cases below that still collide
            // leave the pedal at rest.
            if (sendPedalEvent(other, UEV_BLOCK_PEDAL_LAND, true)) {
                runLandingBounce();
                return true;
            }
            // A refused landing: the player passes unless it is still waiting for the start
            // (it stands on its first pedal); anything else collides anyway.
            if (other->getObjectType() == OT_PLAYER) {
                auto* player = dynamic_cast<CPlayer*>(other);
                // A failed cast also gives false, so such an object passes through.
                return player && player->isWaitingForStart();
            }
            return true;
        }
        sendPedalEvent(other, UEV_BLOCK_PEDAL_FROM_BELOW, true);
        return false;
    case kLeftEdgeTag:
        sendPedalEvent(other, UEV_BLOCK_PEDAL_LEFT_BEGIN, false);
        return false;
    case kRightEdgeTag:
        sendPedalEvent(other, UEV_BLOCK_PEDAL_RIGHT_BEGIN, false);
        return false;
    default:
        return false;
    }
}

// End events do not depend on the approach or on how the begin was answered, so an object can
// receive the top's end event without having accepted a landing.
void CBlock_pedal::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return;
    switch (mine->getTag()) {
    case kTopTag:
        sendPedalEvent(other, UEV_BLOCK_PEDAL_TOP_END, false);
        break;
    case kLeftEdgeTag:
        sendPedalEvent(other, UEV_BLOCK_PEDAL_LEFT_END, false);
        break;
    case kRightEdgeTag:
        sendPedalEvent(other, UEV_BLOCK_PEDAL_RIGHT_END, false);
        break;
    default:
        break;
    }
}
