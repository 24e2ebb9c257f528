/*
 * Builds one body out of the chute's separate pieces and turns the many touches on them into a
 * single ride with one beginning and one end. init reads the direction and the parameters, then
 * makes a box for each piece. The contact callbacks share a map from rider to number of touched
 * pieces: an accepted offer adds an entry, and the entry's removal is what ends the ride.
 */
#include "game/map/terrain/CBlock_slideway.h"

#include "game/app/UserEventCodes.h"
#include "game/map/NodeCustomProperty.h"
#include "game/world/PhysicsCategory.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <cstdlib>
#include <new>

namespace {

constexpr float kDegToRad = 0.017453292f;

// The layout's value of key, else the configuration's, else fallback.
float paramOr(const CBaseMapBlock& block, const CBaseMapBlock::BlockParams& params, const std::string& key,
              float fallback) {
    // A key present in the layout wins even when its text is not a number: strtof then yields 0,
    // not the fallback.
    auto it = params.find(key);
    if (it != params.end()) return std::strtof(it->second.c_str(), nullptr);
    const vexa::Value v = block.getDefaultCon(key);
    return v.isNull() ? fallback : v.asFloat();
}

} // namespace

CBlock_slideway* CBlock_slideway::create() {
    auto* s = new (std::nothrow) CBlock_slideway();
    if (s) s->autorelease();
    return s;
}

bool CBlock_slideway::isChutePieceName(const std::string& name) {
    // The length test comes first, so index 7 exists when it is read. "phySize0" passes; "phySize"
    // and "phySize10" do not.
    return name.size() == 8 && name.compare(0, 7, "phySize") == 0 && name[7] >= '0' && name[7] <= '9';
}

bool CBlock_slideway::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    // Must come before initBlockParam, which uses _reversed to choose the sign of the turning
    // speed.
    _reversed = getCustomProperty(node->getChildByName("root")) == kReversedKeyword;
    initBlockParam(parseBlockParam(node));

    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!body) return false;
    for (vexa::Node* child : node->getChildren()) {
        if (!isChutePieceName(child->getName())) continue;
        const vexa::Size& size = child->getContentSize();
        const float w = size.width / 2.0f, h = size.height / 2.0f;
        // The piece turned as the child is drawn (clockwise), in the block node's space. The
        // body turns with the block node itself, so the node's own turn is not added again.
        const float turn = -child->getRotation() * kDegToRad;
        // Corners are laid out around the origin, so the turn is about the box's middle and the
        // child's position is added only as the shape's offset. For w = 50, h = 10 and a child
        // turned by 90 degrees, the corner (50, 10) becomes (10, -50).
        vexa::Vec2 corners[4] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
        for (vexa::Vec2& c : corners)
            c = c.rotateByAngle(vexa::Vec2::ZERO, turn);
        vexa::PhysicsShapePolygon* piece = vexa::PhysicsShapePolygon::create(
            corners, 4, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, child->getPosition());
        if (!piece) continue;
        if (child->getName() == "phySize1") piece->setTag(kFirstPieceTag);
        body->addShape(piece);
    }
    // Pieces that gave no shape were skipped above; a chute fails only when none is left.
    if (body->getShapes().empty()) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(node, body, 0);
    return true;
}

void CBlock_slideway::initBlockParam(const BlockParams& params) {
    _rotateSpeed = paramOr(*this, params, "slideWayRotateSpeed", kDefaultRotateSpeed);
    _outSprintSpeed = paramOr(*this, params, "slideWayOutSprintSpeed", kDefaultOutSprintSpeed);
    _outSprintTime = paramOr(*this, params, "slideWayOutSprintTime", kDefaultOutSprintTime);
    // The speed was read anew just above, so calling this method again does not flip the sign
    // back. A configured 145 becomes -145 for a reversed chute.
    if (_reversed) _rotateSpeed = -_rotateSpeed;
}

bool CBlock_slideway::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other || other->getObjectType() != OT_PLAYER)
        return false;
    // Passing from one piece to the next usually overlaps: touching piece 1 and then piece 2
    // counts 1, 2; leaving piece 1 counts back to 1, and only leaving piece 2 ends the ride.
    auto it = _contactCounts.find(other);
    if (it != _contactCounts.end()) {
        ++it->second;
        return false;
    }
    // The receiver reads the data back as a CBlock_slideway*.
    if (other->onUserEvent(
            USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_SLIDEWAY_BEGIN, vexa::Value(static_cast<void*>(this)))))
        _contactCounts.emplace(other, 1);
    return false;
}

void CBlock_slideway::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return;
    auto it = _contactCounts.find(other);
    // No entry means the offer was refused or never made, so no end is reported either.
    if (it == _contactCounts.end()) return;
    if (--it->second >= 1) return;
    // Erased before the event goes out, so the player already counts as outside while handling it,
    // and a touch begun from there would start a new ride.
    _contactCounts.erase(it);
    other->onUserEvent(
        USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_SLIDEWAY_SEPARATE, vexa::Value(static_cast<void*>(this))));
}

bool CBlock_slideway::isInside(const CGameWorldObject* obj) const {
    return _contactCounts.count(obj) != 0;
}

int CBlock_slideway::getContactCount(const CGameWorldObject* obj) const {
    auto it = _contactCounts.find(obj);
    return it == _contactCounts.end() ? 0 : it->second;
}
