/*
 * Moves a node to and fro with a chain of actions that renews itself: a leg ends in a callback to
 * startMove, which looks where the node now stands and picks the next target. No direction is
 * stored, so the node's position is the whole state of the trip. startMove relies on init having
 * found both points. The shared action tag is how startMove, reset, endMove and isMoving find the
 * running leg.
 */
#include "game/map/hazards/CBlock_Moveable.h"

#include "game/map/CBlockFactory.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/action/Speed.h"
#include "engine/scene/Node.h"

#include <cfloat>
#include <cmath>
#include <new>

namespace {

// The first name wins; null comes back when neither child exists, and init then fails.
vexa::Node* childOrFallback(vexa::Node* node, const char* name, const char* fallback) {
    vexa::Node* n = node->getChildByName(name);
    return n ? n : node->getChildByName(fallback);
}

// Standing at a point: equal within the float epsilon on each axis.
bool standsAt(const vexa::Vec2& a, const vexa::Vec2& b) {
    return std::fabs(a.x - b.x) <= FLT_EPSILON && std::fabs(a.y - b.y) <= FLT_EPSILON;
}

} // namespace

CBlock_Moveable* CBlock_Moveable::create() {
    auto* b = new (std::nothrow) CBlock_Moveable();
    if (b) b->autorelease();
    return b;
}

bool CBlock_Moveable::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    _beginPoint = childOrFallback(node, "customBeginPoint", "beginPoint");
    _endPoint = childOrFallback(node, "customEndPoint", "endPoint");
    _moveNode = node->getChildByName("moveNode");
    if (!_beginPoint || !_endPoint || !_moveNode) return false;
    CBlockFactory* factory = CBlockFactory::getInstance();
    if (factory && factory->getBlockType(_moveNode) != MBT_NONE)
        addInsideBlock(factory->createBlock(_moveNode));
    // Taken before any leg has run, so reset can return the node to where the layout placed it.
    _startPos = _moveNode->getPosition();
    // Comes after addInsideBlock, because the group's version hands the parameters on to the block
    // already inside.
    initBlockParam(parseBlockParam(node));
    return true;
}

void CBlock_Moveable::initBlockParam(const BlockParams& params) {
    CBlockGroup::initBlockParam(params);
    _moveSpeed = getParamFloat(params, "moveableMoveSpeed");
}

void CBlock_Moveable::onEnterInit() {
    CBlockGroup::onEnterInit();
    startMove();
}

void CBlock_Moveable::reset() {
    CBlockGroup::reset();
    if (_moveNode) {
        _moveNode->stopActionByTag(kMoveActionTag);
        _moveNode->setPosition(_startPos);
    }
    // The position must be restored first, since startMove chooses its target from where the node
    // stands.
    startMove();
}

void CBlock_Moveable::startMove() {
    if (!_moveNode) return;
    // Clears a leg still running, so a repeated call cannot leave two moves pulling at the node.
    _moveNode->stopActionByTag(kMoveActionTag);
    // A speed of 0 would make every leg last for ever (and a negative one end at once, every
    // frame): such a carrier stays where it is.
    if (!(_moveSpeed > 0.0f) || !std::isfinite(_moveSpeed)) return;
    const vexa::Vec2 begin = _beginPoint->getPosition();
    const vexa::Vec2 end = _endPoint->getPosition();
    const vexa::Vec2 at = _moveNode->getPosition();
    vexa::Vec2 target = end;
    // The full path, right for a node at either point. With begin (0,0), end (300,0) and speed 100
    // a leg lasts 3 s before time scaling; a node found at (100,0) has 200 left to the end, so 2
    // s.
    float distance = (end - begin).length();
    if (standsAt(at, end)) {
        target = begin;
    } else if (!standsAt(at, begin)) {
        distance = (end - at).length();
    }
    if (!(distance > 0.0f)) return; // both points in one place: nowhere to go
    vexa::MoveTo* leg = vexa::MoveTo::create(distance / _moveSpeed, target);
    vexa::CallFunc* next =
        vexa::CallFunc::create(whileInWorld(this, [](CBlock_Moveable* self) { self->startMove(); }));
    vexa::Sequence* legThenNext = leg && next ? vexa::Sequence::create({leg, next}) : nullptr;
    vexa::Speed* scaled = legThenNext ? vexa::Speed::create(legThenNext, getTimeSpeed()) : nullptr;
    if (!scaled) return;
    // The tag belongs on the outermost action, the one the node itself runs and can look up.
    scaled->setTag(kMoveActionTag);
    _moveNode->runAction(scaled);
}

void CBlock_Moveable::endMove() {
    if (_moveNode) _moveNode->stopActionByTag(kMoveActionTag);
}

bool CBlock_Moveable::isMoving() const {
    return _moveNode && _moveNode->getActionByTag(kMoveActionTag);
}
