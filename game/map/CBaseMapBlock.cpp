/*
 * Gives map blocks their shared behaviour: setup from a layout node, parameter reading, contact
 * decoding, leaving the map and helpers for building shapes. init binds the node and checks its
 * parts. The parse functions turn the node's text into a map, which getParamFloat and getParamInt
 * read, falling back on the configuration of the block's type. No body is created here, so
 * onEnterGameWorld and readContact work with whatever _phyBody holds by then.
 */
#include "game/map/CBaseMapBlock.h"

#include "game/app/CBlockConData.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventLse.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CMapLayer.h"
#include "game/map/NodeCustomProperty.h"
#include "game/world/CGameWorld.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/action/Speed.h"
#include "engine/anim/Armature.h"
#include "engine/anim/Bone.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

CBaseMapBlock::~CBaseMapBlock() = default;

bool CBaseMapBlock::init(vexa::Node* node) {
    if (!node) return false;
    setRenderNode(node);
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    // A type without a row in the table has no parts to check and passes. On false the render node
    // is already set, so the caller has to drop the block, as CBlockFactory::createBlock does.
    const MapBlockKind* kind = findMapBlockKind(getBlockType());
    return !kind || findMissingBlockPart(*kind, node).empty();
}

void CBaseMapBlock::onEnterGameWorld() {
    CMapLayer::joinLayerGroup(this, _phyBody);
}

bool CBaseMapBlock::onUserEvent(USER_EVENTDATA) {
    return false;
}

// leaveMap hides the node and disables the body in an endless world. The base undoes neither, so a
// kind that relies on it needs its own reset.
void CBaseMapBlock::reset() {}

void CBaseMapBlock::initBlockParam(const BlockParams&) {}

// Looks one level up only: a block in a nested group gets the inner group, not the outer one.
CBaseMapBlock* CBaseMapBlock::getWholeBlock() {
    if (auto* group = dynamic_cast<CBlockGroup*>(_parentObject)) return group;
    return this;
}

CBaseMapBlock::BlockParams CBaseMapBlock::parseBlockParam(const vexa::Node* node) {
    return parseBlockParam(getCustomProperty(node));
}

// Example: "p-a:1,b:2:9,a:3" gives a=1 and b=2. The pairs start at 2, 6 and 12; emplace keeps the
// first a, and the next start, 16, is past the size of 15 and ends the loop. Spaces are not
// trimmed from keys or values.
CBaseMapBlock::BlockParams CBaseMapBlock::parseBlockParam(const std::string& text) {
    BlockParams params;
    if (text.size() < 2 || text.compare(0, 2, "p-") != 0) return params;
    std::size_t start = 2;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string pair = text.substr(start, comma - start);
        const std::size_t colon = pair.find(':');
        // A pair without ":" (also the empty one after a trailing comma) is skipped.
        if (colon != std::string::npos) {
            const std::size_t end = pair.find(':', colon + 1);
            params.emplace(
                pair.substr(0, colon),
                pair.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1));
        }
        start = comma + 1;
    }
    return params;
}

vexa::Value CBaseMapBlock::getDefaultCon(const std::string& key) const {
    CBlockConData* con = CBlockConData::getInstance();
    return con ? con->getBlockConfig(getBlockType(), key) : vexa::Value();
}

// A parameter that is not a decimal number ("nan", "inf", hexadecimal, text) counts as not
// given: the block's default applies.
float CBaseMapBlock::getParamFloat(const BlockParams& params, const std::string& key) const {
    auto it = params.find(key);
    double v = 0.0;
    // The range is tested while the value is still a double, since a number such as 1e39 does not
    // fit a float. It counts as not given.
    if (it == params.end() || !parseDecimal(it->second, v) || std::fabs(v) > FLT_MAX)
        return getDefaultCon(key).asFloat();
    return static_cast<float>(v);
}

int CBaseMapBlock::getParamInt(const BlockParams& params, const std::string& key) const {
    auto it = params.find(key);
    long long v = 0;
    if (it == params.end() || !parseDecimalInteger(it->second, v)) return getDefaultCon(key).asInt();
    // Unlike the float version, a number out of range is clamped and not replaced by the default:
    // 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

CMapLayer* CBaseMapBlock::getInMapLayer() {
    return CMapLayer::getInMapLayer(this);
}

void CBaseMapBlock::leaveMap() {
    if (_gameWorld && _gameWorld->type() == 2) {
        if (_renderNode) _renderNode->setVisible(false);
        setPhyEnable(false);
        return;
    }
    // The block may be the caller, in the middle of its own tick or contact, so removal is left to
    // the world. Without a world nothing happens.
    if (_gameWorld) _gameWorld->removeGameObject(this, -1);
}

bool CBaseMapBlock::readContact(vexa::PhysicsContact& contact, vexa::PhysicsShape** mine,
                                CGameWorldObject** other, float* approach) const {
    vexa::PhysicsShape* a = contact.getShapeA();
    vexa::PhysicsShape* b = contact.getShapeB();
    const bool mineIsA = a && a->getBody() == _phyBody;
    // The test for a null _phyBody is needed because a shape without a body would otherwise
    // compare equal to it. On false the three outputs are left unset.
    if (!_phyBody || (!mineIsA && !(b && b->getBody() == _phyBody))) return false;
    *mine = mineIsA ? a : b;
    vexa::PhysicsShape* theirs = mineIsA ? b : a;
    vexa::PhysicsBody* otherBody = theirs ? theirs->getBody() : nullptr;
    *other = otherBody ? dynamic_cast<CGameWorldObject*>(otherBody->getUserData()) : nullptr;
    // The sign is made independent of shape order. With the other object above, a normal y of 1
    // when this block is A and of -1 when it is B both give -1.
    const float ny = contact.getContactData()->normal.y;
    *approach = mineIsA ? -ny : ny;
    return true;
}

bool CBaseMapBlock::sendBlockEvent(CGameWorldObject* other, int code, bool withData) {
    if (!other) return false;
    return other->onUserEvent(withData ? USER_EVENTDATA(UEC_BLOCK, code, vexa::Value(1.0f))
                                       : USER_EVENTDATA(UEC_BLOCK, code));
}

void CBaseMapBlock::runLandingBounce() {
    if (!_renderNode) return;
    // The two moves cancel out, so the node ends where it began. The easing wraps the whole 0.4 s
    // sequence, not each half, and a time speed of 2 plays it in 0.2 s.
    vexa::Sequence* bounce = vexa::Sequence::create({vexa::MoveBy::create(0.2f, vexa::Vec2(0.0f, -20.0f)),
                                                     vexa::MoveBy::create(0.2f, vexa::Vec2(0.0f, 20.0f))});
    vexa::EaseBounceOut* eased = bounce ? vexa::EaseBounceOut::create(bounce) : nullptr;
    vexa::Speed* scaled = eased ? vexa::Speed::create(eased, getTimeSpeed()) : nullptr;
    if (scaled) _renderNode->runAction(scaled);
}

// Example: a child 100 wide with scale 0.5 in a block node with scale 2 gives 100. Scales of nodes
// further up are not included.
vexa::Size CBaseMapBlock::scaledShapeSize(const vexa::Node* child, const vexa::Node* blockNode) {
    const vexa::Size& cs = child->getContentSize();
    return vexa::Size(cs.width * child->getScaleX() * blockNode->getScaleX(),
                      cs.height * child->getScaleY() * blockNode->getScaleY());
}

vexa::Armature* CBaseMapBlock::findArmature(vexa::Node* node) {
    return node ? dynamic_cast<vexa::Armature*>(node->getChildByName("root")) : nullptr;
}

bool CBaseMapBlock::addColliderShapes(vexa::PhysicsBody* body, const vexa::Bone* bone,
                                      const vexa::PhysicsMaterial& material, const vexa::Vec2& offset,
                                      int tag) {
    if (!body || !bone || bone->getColliderCount() < 1) return false;
    const std::vector<vexa::Vec2>& contour = bone->getColliderContour(0);
    // Reversing the points flips the winding of the contour while keeping its outline.
    const std::vector<vexa::Vec2> points(contour.rbegin(), contour.rend());
    const std::vector<vexa::PhysicsShapePolygon*> pieces = vexa::PhysicsShapePolygon::createConvexPieces(
        points.data(), static_cast<int>(points.size()), material, offset);
    for (vexa::PhysicsShapePolygon* piece : pieces) {
        // The pieces share one tag, so a contact handler can tell which part was touched whichever
        // piece reports it.
        piece->setTag(tag);
        body->addShape(piece);
    }
    return !pieces.empty();
}
