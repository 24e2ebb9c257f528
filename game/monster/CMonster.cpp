/*
 * Holds the steps that the monster kinds put together in their own init, tick and contact methods.
 * A kind sets _kind first, since the hint and the skeleton are read from that row, and makes the
 * skeleton before the body, whose outline comes from it. Events and ticks do not act by themselves
 * here: a kind has to pass its events to applyTimeFreeze, call tickHint and check _frozen.
 */
#include "game/monster/CMonster.h"

#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CBaseMapBlock.h"
#include "game/map/CMapLayer.h"
#include "game/map/NodeCustomProperty.h"
#include "game/monster/CMonsterHint.h"
#include "game/monster/MonsterKinds.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/EffectEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <vector>

CMonster::~CMonster() = default;

bool CMonster::init(vexa::Node*) {
    return true;
}

void CMonster::reset() {}

// Without _kind nothing becomes pending, so the kind's row must be set before this call. Only the
// presence of the key counts, not its value.
void CMonster::initMonsterParam(const MonsterParams& params) {
    _hintPending = _kind && _kind->hint.recordKey && params.count("NEEDHINT") &&
                   CMonsterHint::isStillToShow(_kind->hint);
}

CMonster::MonsterParams CMonster::parseMonsterParam(const std::string& text) {
    // The same text as a block's parameters, read by the same rule.
    return CBaseMapBlock::parseBlockParam(text);
}

CMonster::MonsterParams CMonster::parseMonsterParam(const vexa::Node* node) {
    return parseMonsterParam(getCustomProperty(node));
}

vexa::Vec2 CMonster::getScreenPosition(const vexa::Node* node) {
    if (!node) return vexa::Vec2();
    // Transforming the zero vector gives the world position of the node's origin.
    const vexa::Vec3 world = node->getNodeToWorldTransform().transformPoint(vexa::Vec3());
    vexa::Director* director = vexa::Director::getInstance();
    vexa::Scene* scene = director ? director->getRunningScene() : nullptr;
    const vexa::Camera* camera = scene ? scene->getDefaultCamera() : nullptr;
    return camera ? camera->project(world) : world.xy();
}

// Going through the screen lets nodes at different depths be compared as they appear to the
// player, not by raw world coordinates.
vexa::Vec2 CMonster::getGameWorldPosOf(const vexa::Node* node) const {
    const vexa::Vec2 onScreen = getScreenPosition(node);
    vexa::Node* root = _gameWorld ? _gameWorld->getRootNode() : nullptr;
    return root ? root->convertToNodeSpace(onScreen) : onScreen;
}

// On false, out is left as it was, so a caller must not read it then. On true, other can still be
// null, for a body without a world object.
bool CMonster::readContact(vexa::PhysicsContact& contact, MonsterContact* out) const {
    vexa::PhysicsShape* a = contact.getShapeA();
    vexa::PhysicsShape* b = contact.getShapeB();
    const bool mineIsA = a && a->getBody() == _phyBody;
    if (!_phyBody || (!mineIsA && !(b && b->getBody() == _phyBody))) return false;
    out->mine = mineIsA ? a : b;
    out->theirs = mineIsA ? b : a;
    vexa::PhysicsBody* otherBody = out->theirs ? out->theirs->getBody() : nullptr;
    out->other = otherBody ? dynamic_cast<CGameWorldObject*>(otherBody->getUserData()) : nullptr;
    // The normal points from shape A to shape B.
    const float ny = contact.getContactData()->normal.y;
    // Flipped when the monster is shape B, so a positive value means the other side is above. With
    // the player as A on top, the normal points down with y -1 and normalY becomes 1.
    out->normalY = mineIsA ? ny : -ny;
    return true;
}

bool CMonster::isAllPurposeCircle(const vexa::PhysicsShape* shape) {
    return shape && shape->getTag() == kAllPurposeCircleTag;
}

bool CMonster::sendMonsterEvent(CGameWorldObject* player, int code, bool withData) {
    if (!player) return false;
    USER_EVENTDATA e =
        withData ? USER_EVENTDATA(UEC_MONSTER, code, vexa::Value(1.0f)) : USER_EVENTDATA(UEC_MONSTER, code);
    // The sender lets the receiver find out which monster the event came from.
    e.setSender(this);
    return player->onUserEvent(e);
}

void CMonster::playSound(const char* file) {
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->playEffect(file);
}

// Needs the render node and the kind's row. On false no skeleton is kept, and the kinds' later
// steps cannot build a body.
bool CMonster::createSkeleton(int z) {
    if (!_renderNode || !_kind || !_kind->skeletonJson || !_kind->skeletonAtlas) return false;
    vexa::SkeletonAnimation* skeleton =
        vexa::SkeletonAnimation::createWithJsonFile(_kind->skeletonJson, _kind->skeletonAtlas, 1.0f);
    if (!skeleton) return false;
    _skeleton.reset(skeleton);
    _renderNode->addChild(skeleton, z);
    // Mixes are the blend times between two animations; entries without a start animation are
    // skipped.
    for (const MonsterMix& mix : _kind->mixes)
        if (mix.from) skeleton->setMix(mix.from, mix.to, mix.seconds);
    return true;
}

vexa::PhysicsShapePolygon* CMonster::createBodyShape(float density, float restitution, float friction,
                                                     const vexa::Vec2& scale) const {
    if (!_skeleton) return nullptr;
    // The slot and the attachment in it go by the same name. Fewer than three vertices enclose no
    // area, so no polygon is made from them.
    const vexa::SkeletonAttachment* box = _skeleton->getAttachment(kMonsterBodySlot, kMonsterBodySlot);
    if (!box || !box->isBoundingBox() || box->getVertices().size() < 3) return nullptr;
    // The file lists the box clockwise; the body takes it the other way round.
    std::vector<vexa::Vec2> points;
    const std::vector<vexa::Vec2>& v = box->getVertices();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        points.emplace_back(it->x * scale.x, it->y * scale.y);
    return vexa::PhysicsShapePolygon::create(points.data(), static_cast<int>(points.size()),
                                             vexa::PhysicsMaterial(density, restitution, friction));
}

// Call it once the node stands where the layout put it and before anything moves it, because reset
// returns to this spot.
void CMonster::rememberStartPosition() {
    if (_renderNode) _startPos = _renderNode->getPosition3D();
}

void CMonster::returnToStartPosition() {
    if (_renderNode) _renderNode->setPosition3D(_startPos);
    // A body that falls keeps its speed through a move of its node; a fresh section starts still.
    if (_phyBody && _phyBody->isSimulated()) _phyBody->setVelocity(vexa::Vec2());
}

void CMonster::listenToGameEvents() {
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
}

void CMonster::enterMapLayer() {
    if (_skeleton) _skeleton->setTimeScale(getTimeSpeed());
    const int layer = CMapLayer::joinLayerGroup(this, _phyBody);
    // Without a layer number above 0 the node keeps the drawing order it had.
    if (layer > 0 && _renderNode) _renderNode->setLocalZOrder(CMapLayer::actorZOrderOfLayer(layer));
}

// Data with "open" true freezes; "open" false, or data that is no map, ends the freeze. The
// skeleton stops here, but the body does not, and each kind's tick must look at _frozen itself.
bool CMonster::applyTimeFreeze(const USER_EVENTDATA& e) {
    if (e.getEventClass() != UEC_GAME || e.getEventCodeInt() != UEV_GAME_TIME_FREEZE) return false;
    const vexa::Value& data = e.getEventData();
    const bool open =
        data.getType() == vexa::Value::Type::MAP && vexa::valueForKey(data.asValueMap(), "open").asBool();
    _frozen = open;
    // The skeleton runs at 1 after a freeze, not at the object's time speed.
    if (_skeleton) _skeleton->setTimeScale(open ? 0.0f : 1.0f);
    return true;
}

void CMonster::tickHint() {
    if (!_hintPending || !_kind || !_renderNode) return;
    vexa::Director* director = vexa::Director::getInstance();
    if (!director) return;
    // At a visible height of 1000 the limit is 700: a monster at y 800 waits, one at 650 raises
    // its hint. There is no lower limit, so a monster below the bottom edge passes as well.
    if (getScreenPosition(_renderNode).y > kHintScreenShare * director->getVisibleSize().height) return;
    // Raised once: the task shows it on the next frame, outside the tick.
    _hintPending = false;
    // The row is captured as a pointer of its own, so the task shows the hint of the kind set at
    // this moment.
    const MonsterKind* kind = _kind;
    director->getScheduler()->performFunctionInMainThread(
        whileInWorld(this, [kind](CMonster* self) { CMonsterHint::show(self, kind->hint); }));
}
